#pragma once
// GDI fonts and WGL bitmap-font display lists, as far as the on-screen
// display uses them. Glyphs are rasterised with FreeType from the system's
// monospaced font; a device context is a memory context that holds the
// selected font.
#include "windows.h"

struct HDC__;
struct HFONT__;
typedef HDC__* HDC;
typedef HFONT__* HFONT;
typedef void* HGDIOBJ;
typedef const char* LPCSTR;

#define FW_NORMAL 400
#define FW_BOLD 700
#define ANSI_CHARSET 0
#define OUT_TT_PRECIS 4
#define CLIP_DEFAULT_PRECIS 0
#define ANTIALIASED_QUALITY 4
#define FF_DONTCARE 0
#define DEFAULT_PITCH 0

// A negative height asks for that character height in pixels, a positive one
// for that cell height; the face name is recorded, every face is drawn with
// the system's monospaced font.
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight,
                  DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                  DWORD outPrecision, DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily,
                  LPCSTR faceName);
// Selects a font into a device context and returns the font it replaces;
// null (and nothing changes) when the context is null.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);

// A memory device context with no font selected (the reference is ignored).
HDC CreateCompatibleDC(HDC reference);
BOOL DeleteDC(HDC dc);

// Compiles one glBitmap display list per character, list listBase + i for
// character first + i, from the font selected into dc. Needs a current GL
// context. FALSE, with no list touched, when dc is null or has no font or
// the font file cannot be read.
BOOL wglUseFontBitmapsA(HDC dc, DWORD first, DWORD count, DWORD listBase);
