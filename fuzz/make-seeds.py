#!/usr/bin/env python3
"""Writes the seed corpora of the BMP, mesh and image fuzz targets, and the
generated seeds of the FBX target (its other seeds are the test fixtures):
small valid files and slightly broken ones. JPEG seeds are made
with ImageMagick's convert; everything else is written here byte by byte.

    python3 fuzz/make-seeds.py          (from anywhere; writes fuzz/corpus/)
"""
import os
import struct
import subprocess
import tempfile
import zlib

CORPUS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def save(folder, name, data):
    path = os.path.join(CORPUS, folder)
    os.makedirs(path, exist_ok=True)
    with open(os.path.join(path, name), "wb") as out:
        out.write(data)


# ---- BMP ---------------------------------------------------------------

def bmp(width, height, bits, pixel, palette=b""):
    """An uncompressed BMP; pixel(x, file_row) gives the bytes of a pixel."""
    rows = abs(height)
    row_bytes = width * bits // 8
    stride = (row_bytes + 3) // 4 * 4
    data = b"".join(
        b"".join(pixel(x, r) for x in range(width)) + b"\0" * (stride - row_bytes)
        for r in range(rows))
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(data),
                       2835, 2835, len(palette) // 4, 0)
    return header + info + palette + data


def grey_palette():
    return b"".join(bytes((i, 255 - i, i // 2, 0)) for i in range(256))


def bmp_seeds():
    rgb = lambda x, r: bytes((10 * r + x, 100, (200 + x) & 255))
    save("bmp", "rgb24_3x2.bmp", bmp(3, 2, 24, rgb))
    save("bmp", "rgb24_topdown.bmp", bmp(3, -2, 24, rgb))
    save("bmp", "black_key.bmp", bmp(4, 1, 24, lambda x, r: bytes((0, 0, x & 1))))
    save("bmp", "pal8_5x3.bmp", bmp(5, 3, 8, lambda x, r: bytes((x * 50 + r,)), grey_palette()))
    save("bmp", "pal8_tile_40x34.bmp",
         bmp(40, 34, 8, lambda x, r: bytes(((x + r) & 255,)), grey_palette()))
    save("bmp", "rgb24_tile_33x32.bmp", bmp(33, -32, 24, lambda x, r: bytes((r, 0, x))))
    save("bmp", "height0.bmp", bmp(4, 0, 24, rgb))
    whole = bmp(3, 2, 24, rgb)
    save("bmp", "cut_pixels.bmp", whole[:-5])
    save("bmp", "cut_header.bmp", whole[:30])
    save("bmp", "bits16.bmp", whole[:28] + struct.pack("<H", 16) + whole[30:])
    save("bmp", "huge_height.bmp", whole[:22] + struct.pack("<i", 1 << 20) + whole[26:])
    save("bmp", "bad_magic.bmp", b"MB" + whole[2:])
    # No pixel data at all, but two billion empty rows to walk.
    save("bmp", "width0_tall.bmp", whole[:18] + struct.pack("<ii", 0, 0x7FFFFFFF) + whole[26:54])


# ---- cooked meshes -----------------------------------------------------

TRIANGLE_KIND = 0x4D545654  # "TVTM"
CONVEX_KIND = 0x4D435654    # "TVCM"
END_MARKER = 0x444E4554     # "TEND"


def fnv1a(data, value=2166136261):
    for byte in data:
        value = ((value ^ byte) * 16777619) & 0xFFFFFFFF
    return value


def cooked(kind, points, triangles):
    body = struct.pack("<4I", kind, 1, len(points), len(triangles))
    body += b"".join(struct.pack("<3f", *p) for p in points)
    body += b"".join(struct.pack("<3I", *t) for t in triangles)
    return body + struct.pack("<2I", fnv1a(body), END_MARKER)


TETRA_POINTS = [(0, 0, 0), (1, 0, 0), (0, 1, 0), (0, 0, 1)]
TETRA_TRIANGLES = [(0, 2, 1), (0, 1, 3), (0, 3, 2), (1, 2, 3)]
CUBE_POINTS = [(x, y, z) for x in (-1, 1) for y in (-1, 1) for z in (-1, 1)]
CUBE_TRIANGLES = [(0, 1, 3), (0, 3, 2), (4, 6, 7), (4, 7, 5), (0, 4, 5), (0, 5, 1),
                  (2, 3, 7), (2, 7, 6), (0, 2, 6), (0, 6, 4), (1, 5, 7), (1, 7, 3)]
FLOOR_POINTS = [(-5, 0, -5), (5, 0, -5), (5, 0, 5), (-5, 0, 5)]
FLOOR_TRIANGLES = [(0, 2, 1), (0, 3, 2)]


def mesh_input(flags, points, triangles, short=False):
    """The fuzz target's mesh form: selector 1, flags, point count, points, indices."""
    index = "<3H" if short else "<3I"
    return (bytes((1, flags, len(points))) + b"".join(struct.pack("<3f", *p) for p in points)
            + b"".join(struct.pack(index, *t) for t in triangles))


def mesh_seeds():
    save("mesh", "cooked_floor", b"\0" + cooked(TRIANGLE_KIND, FLOOR_POINTS, FLOOR_TRIANGLES))
    save("mesh", "cooked_cube", b"\0" + cooked(TRIANGLE_KIND, CUBE_POINTS, CUBE_TRIANGLES))
    save("mesh", "cooked_tetra_convex", b"\0" + cooked(CONVEX_KIND, TETRA_POINTS, TETRA_TRIANGLES))
    tetra = cooked(CONVEX_KIND, TETRA_POINTS, TETRA_TRIANGLES)
    save("mesh", "cooked_cut", b"\0" + tetra[:-6])
    save("mesh", "cooked_bad_checksum", b"\0" + tetra[:-8] + b"\1\2\3\4" + tetra[-4:])
    save("mesh", "cooked_bad_index", b"\0" + cooked(TRIANGLE_KIND, FLOOR_POINTS, [(0, 1, 9)]))
    save("mesh", "mesh_floor", mesh_input(0, FLOOR_POINTS, FLOOR_TRIANGLES))
    save("mesh", "mesh_cube_short_flip", mesh_input(3, CUBE_POINTS, CUBE_TRIANGLES, short=True))
    save("mesh", "mesh_cube_hull", mesh_input(4, CUBE_POINTS, []))
    save("mesh", "mesh_flat_hull", mesh_input(4, FLOOR_POINTS, []))
    save("mesh", "mesh_tetra", mesh_input(0, TETRA_POINTS, TETRA_TRIANGLES))


# ---- pictures for the image loader ---------------------------------------

# The image target's first byte picks the extension: .png .jpg .bmp .tga.
PNG, JPG, BMP, TGA = range(4)


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png(width, height, colour_type, depth, rows, extra=b""):
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour_type]
    raw = b"".join(b"\0" + bytes(rows(y)) for y in range(height))
    assert all(len(rows(y)) == (width * channels * depth + 7) // 8 for y in range(height))
    return (b"\x89PNG\r\n\x1a\n"
            + png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, 0))
            + extra + png_chunk(b"IDAT", zlib.compress(raw)) + png_chunk(b"IEND", b""))


def tga(width, height, rle):
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 10 if rle else 2, 0, 0, 0, 0, 0,
                         width, height, 32, 8)
    pixels = b"".join(bytes((x * 60, y * 60, 128, 255)) for y in range(height) for x in range(width))
    if rle:  # one raw packet per row
        pixels = b"".join(bytes((width - 1,)) + pixels[y * width * 4:(y + 1) * width * 4]
                          for y in range(height))
    return header + pixels


def converted(picture, extension, *options):
    """A picture made by ImageMagick from a small PNG."""
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "in.png")
        target = os.path.join(folder, "out" + extension)
        with open(source, "wb") as out:
            out.write(picture)
        subprocess.run(["convert", source, *options, target], check=True)
        with open(target, "rb") as made:
            return made.read()


def image_seeds():
    rgba = png(4, 4, 6, 8, lambda y: [v for x in range(4) for v in (x * 60, y * 60, 90, 255 - x * 40)])
    grey = png(5, 3, 0, 8, lambda y: [y * 40 + x for x in range(5)])
    palette = png(4, 2, 3, 2, lambda y: [0b00011011],
                  extra=png_chunk(b"PLTE", bytes((255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9))))
    save("image", "rgba.png", bytes((PNG,)) + rgba)
    save("image", "grey.png", bytes((PNG,)) + grey)
    save("image", "palette.png", bytes((PNG,)) + palette)
    save("image", "cut_in_idat.png", bytes((PNG,)) + rgba[:60])
    save("image", "no_iend.png", bytes((PNG,)) + rgba[:-12])
    picture = png(8, 8, 2, 8, lambda y: [v for x in range(8) for v in (x * 30, y * 30, 200)])
    jpeg = converted(picture, ".jpg", "-quality", "80")
    save("image", "rgb.jpg", bytes((JPG,)) + jpeg)
    save("image", "grey.jpg", bytes((JPG,)) + converted(picture, ".jpg", "-colorspace", "Gray"))
    save("image", "cut.jpg", bytes((JPG,)) + jpeg[:len(jpeg) * 2 // 3])
    # A comment segment claiming 254 bytes that ends the file.
    save("image", "comment_past_end.jpg", bytes((JPG,)) + bytes((0xFF, 0xD8, 0xFF, 0xFE, 0x01, 0x00)))
    save("image", "rgb24.bmp", bytes((BMP,)) + bmp(3, 2, 24, lambda x, r: bytes((x * 80, r * 80, 50))))
    # Cut off in the info header, claiming 16777219 x 256 pixels of 24 bits.
    save("image", "wrapping_size.bmp", bytes((BMP,)) + bmp(3, 2, 24, lambda x, r: b"\0\0\0")[:18]
         + struct.pack("<iiHH", 0x1000003, -256, 1, 24) + bytes(4))
    save("image", "pal8.bmp", bytes((BMP,)) + bmp(5, 3, 8, lambda x, r: bytes((x * 50,)), grey_palette()))
    save("image", "rgba32.bmp", bytes((BMP,)) + bmp(2, 2, 32, lambda x, r: bytes((x, r, 9, 200))))
    save("image", "raw.tga", bytes((TGA,)) + tga(3, 2, False))
    save("image", "rle.tga", bytes((TGA,)) + tga(3, 2, True))
    # A header claiming 20000 x 20000 pixels over one run-length packet.
    save("image", "huge_claim.tga", bytes((TGA,)) + tga(3, 2, True)[:12]
         + struct.pack("<HHBB", 20000, 20000, 32, 8) + bytes((0x83, 10, 20, 30, 255)))
    # 16 bits a pixel, cut off after five of a thousand pixels.
    sixteen = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, 1000, 1, 16, 0x20)
    save("image", "cut16.tga", bytes((TGA,)) + sixteen + bytes(range(0, 250, 25)))

# ---- FBX: 6.x layout, byte orders, byte arrays, skipped sections, list ends,
# files before 6.0, links to the scene's root ------------------------------

def fbx_value(value, compress, order):
    """One value; `order` is the struct byte order, "<" or ">"."""
    kind = value[0]
    if kind in "ILDC":
        return kind.encode() + struct.pack(order + {"I": "i", "L": "q", "D": "d", "C": "B"}[kind], value[1])
    if kind in ("S", "R"):
        data = value[1].encode() if isinstance(value[1], str) else value[1]
        return kind.encode() + struct.pack(order + "I", len(data)) + data
    element = order + {"d": "d", "i": "i", "c": "B"}[kind]
    raw = b"".join(struct.pack(element, v) for v in value[1])
    # compress: False (plain), True (zlib) or a zlib level (0 keeps stored blocks).
    level = -1 if compress is True else compress
    stored = zlib.compress(raw, level) if compress is not False else raw
    return kind.encode() + struct.pack(order + "III", len(value[1]), 0 if compress is False else 1, len(stored)) + stored


def run(kind, numbers):
    """A 6.x list: one scalar value ("D" or "I") a number."""
    return [(kind, float(v) if kind == "D" else v) for v in numbers]


def fbx_record(at, record, version, compress, order):
    """A binary record starting at file offset `at`: a (name, values,
    children) tuple, children alike, with optionally a fourth item, the
    bytes that end its child list in place of the null record."""
    name, values, children = record[:3]
    list_end = record[3] if len(record) > 3 else None
    wide = version >= 7500
    number = order + ("Q" if wide else "I")
    data = b"".join(fbx_value(v, compress, order) for v in values)
    head = 3 * struct.calcsize(number) + 1 + len(name)
    body = data
    for child in children:
        body += fbx_record(at + head + len(body), child, version, compress, order)
    if list_end is not None:
        body += list_end
    elif children or not values:
        body += b"\0" * (25 if wide else 13)
    end = at + head + len(body)
    return struct.pack(number, end) + struct.pack(number, len(values)) + struct.pack(number, len(data)) + \
        bytes((len(name),)) + name.encode() + body


def fbx_binary(records, version, compress=False, big_endian=False):
    order = ">" if big_endian else "<"
    out = b"Kaydara FBX Binary  \0\x1a" + bytes((int(big_endian),)) + struct.pack(order + "I", version)
    for record in records:
        out += fbx_record(len(out), record, version, compress, order)
    return out + b"\0" * (25 if version >= 7500 else 13) + b"\xab" * 16


def name(kind, text):
    return ("S", text + "\0\x01" + kind)


def class_name(kind, text):
    """The other spelling binary 6.x files use, as text files do."""
    return ("S", kind + "::" + text)


def fbx6_scene(name=name, empty_lists=False):
    """A node with its mesh inside its Model record, its lists as runs of
    scalar values (or, with empty_lists, with no values), a child, a
    material and a texture, linked by name."""
    transform = ("Properties60", [], [
        ("Property", [("S", "Lcl Translation"), ("S", "Lcl Translation"), ("S", "A+"),
                      ("D", 1.0), ("D", 2.0), ("D", 3.0)], []),
        ("Property", [("S", "Lcl Rotation"), ("S", "Lcl Rotation"), ("S", "A+"),
                      ("D", 0.0), ("D", 0.0), ("D", 90.0)], [])])
    layer = ("Layer", [("I", 0)], [("LayerElement", [], [("Type", [("S", "LayerElementNormal")], []),
                                                       ("TypedIndex", [("I", 0)], [])])])
    mesh = ("Model", [name("Model", "Box"), ("S", "Mesh")], [
        transform,
        ("Vertices", [] if empty_lists else run("D", [0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0]), []),
        ("PolygonVertexIndex", [] if empty_lists else run("I", [0, 1, -3, 1, 3, -3]), []),
        ("LayerElementNormal", [("I", 0)], [
            ("MappingInformationType", [("S", "ByPolygonVertex")], []),
            ("ReferenceInformationType", [("S", "Direct")], []),
            ("Normals", [] if empty_lists else run("D", [0, 0, 1] * 6), [])]),
        ("LayerElementUV", [("I", 0)], [
            ("MappingInformationType", [("S", "ByPolygonVertex")], []),
            ("ReferenceInformationType", [("S", "IndexToDirect")], []),
            ("UV", [] if empty_lists else run("D", [0, 0, 1, 0, 0, 1]), []),
            ("UVIndex", [] if empty_lists else run("I", [0, 1, 2, 1, 2, 0]), [])]),
        layer])
    return [
        ("FBXHeaderExtension", [], [("FBXVersion", [("I", 6100)], [])]),
        ("Objects", [], [
            mesh,
            ("Model", [name("Model", "Limb"), ("S", "Limb")], [transform]),
            ("Material", [name("Material", "Paint"), ("S", "")], []),
            ("Texture", [name("Texture", "Paint"), ("S", "TextureVideoClip")],
             [("RelativeFilename", [("S", "paint.png")], [])])]),
        ("Connections", [], [
            ("Connect", [("S", "OO"), name("Model", "Box"), name("Model", "Scene")], []),
            ("Connect", [("S", "OO"), name("Model", "Limb"), name("Model", "Box")], []),
            ("Connect", [("S", "OO"), name("Material", "Paint"), name("Model", "Box")], []),
            ("Connect", [("S", "OO"), name("Texture", "Paint"), name("Model", "Box")], [])]),
        ("Takes", [], [("Take", [("S", "Take 001")], [("KeyTime", run("D", [1, 2, 3]), [])])]),
    ]


def fbx7_extras(list_end):
    """A 7.x scene with what the import passes over: a thumbnail byte array,
    a byte array among a node's values, embedded media, links of other
    kinds, two objects with one id, and child lists ended early."""
    model = ("Model", [("L", 10), name("Model", "Box"), ("S", "Mesh"), ("c", [7] * 40)], [
        ("Properties70", [], [("P", [("S", "Lcl Scaling"), ("S", "Lcl Scaling"), ("S", ""), ("S", "A"),
                                     ("D", 2.0), ("D", 2.0), ("D", 2.0)], [])])], list_end)
    geometry = ("Geometry", [("L", 11), name("Geometry", ""), ("S", "Mesh")], [
        ("Vertices", [("d", [0, 0, 0, 1, 0, 0, 0, 1, 0])], []),
        ("PolygonVertexIndex", [("i", [0, 1, -3])], []),
        ("Edges", [("i", [0, 1, 2])], [])], list_end)
    return [
        ("FBXHeaderExtension", [], [("FBXVersion", [("I", 7400)], []),
                                    ("Thumbnail", [("c", list(range(200)))], [])]),
        ("Objects", [], [
            model, geometry,
            ("Model", [("L", 10), name("Model", "Again"), ("S", "Null")], []),
            ("Video", [("L", 12), name("Video", "Clip"), ("S", "Clip")], [("Content", [("R", b"\x89PNG" * 8)], [])])],
         list_end),
        ("Connections", [], [
            ("C", [("S", "OO"), ("L", 10), ("L", 0)], []),
            ("C", [("S", "OO"), ("L", 11), ("L", 10)], []),
            ("C", [("S", "OO"), ("L", 10), ("L", 10)], []),
            ("C", [("S", "PP"), ("L", 10), ("S", "Visibility"), ("L", 11), ("S", "Visibility")], []),
            ("C", [("S", "OP"), ("L", 12), ("L", 10), ("S", "DiffuseColor")], []),
            ("C", [], [])]),
    ]


def root_link(version):
    """A triangle under the scene's root and a moved node the root is linked
    to as its child: a link the import drops."""
    moved = ("Properties70", [], [("P", [("S", "Lcl Translation"), ("S", "Lcl Translation"), ("S", ""),
                                         ("S", "A"), ("D", 5.0), ("D", 6.0), ("D", 7.0)], [])])
    return [
        ("FBXHeaderExtension", [], [("FBXVersion", [("I", version)], [])]),
        ("Objects", [], [
            ("Model", [("L", 10), name("Model", "Mover"), ("S", "Null")], [moved]),
            ("Model", [("L", 11), name("Model", "Triangle"), ("S", "Mesh")], []),
            ("Geometry", [("L", 12), name("Geometry", ""), ("S", "Mesh")], [
                ("Vertices", [("d", [0, 0, 0, 1, 0, 0, 0, 1, 0])], []),
                ("PolygonVertexIndex", [("i", [0, 1, -3])], [])])]),
        ("Connections", [], [
            ("C", [("S", "OO"), ("L", 0), ("L", 10)], []),
            ("C", [("S", "OO"), ("L", 11), ("L", 0)], []),
            ("C", [("S", "OO"), ("L", 12), ("L", 11)], [])]),
    ]


def triangle_objects():
    """A triangle's node and geometry (ids 10 and 11), and their links."""
    objects = [("Model", [("L", 10), name("Model", "Triangle"), ("S", "Mesh")], []),
               ("Geometry", [("L", 11), name("Geometry", ""), ("S", "Mesh")], [
                   ("Vertices", [("d", [0, 0, 0, 1, 0, 0, 0, 1, 0])], []),
                   ("PolygonVertexIndex", [("i", [0, 1, -3])], [])])]
    links = [("C", [("S", "OO"), ("L", 10), ("L", 0)], []), ("C", [("S", "OO"), ("L", 11), ("L", 10)], [])]
    return objects, links


def chain(length, top_down):
    """`length` Null Models under the triangle, each the child of the one
    before, linked from the top down or from the bottom up."""
    objects, links = triangle_objects()
    order = range(length) if top_down else reversed(range(length))
    for i in order:
        objects.append(("Model", [("L", 100 + i), name("Model", "L%d" % i), ("S", "Null")], []))
        links.append(("C", [("S", "OO"), ("L", 100 + i), ("L", 99 + i if i else 10)], []))
    return [("FBXHeaderExtension", [], [("FBXVersion", [("I", 7400)], [])]),
            ("Objects", [], objects), ("Connections", [], links)]


def scalar_run(count, then_string):
    """A Null Model whose one property holds `count` scalar booleans, and
    then a string when asked, beside the triangle."""
    objects, links = triangle_objects()
    run = [("C", i % 3 == 0) for i in range(count)] + ([("S", "after")] if then_string else [])
    objects.append(("Model", [("L", 20), name("Model", "Flags"), ("S", "Null")],
                    [("Properties70", [], [("P", run, [])])]))
    links.append(("C", [("S", "OO"), ("L", 20), ("L", 0)], []))
    return [("FBXHeaderExtension", [], [("FBXVersion", [("I", 7400)], [])]),
            ("Objects", [], objects), ("Connections", [], links)]


def queued_array():
    """The triangle with 36,000 more zero corners: its vertex array inflates
    to more than the size the reader hands to its worker threads."""
    objects, links = triangle_objects()
    objects[1] = ("Geometry", [("L", 11), name("Geometry", ""), ("S", "Mesh")], [
        ("Vertices", [("d", [0, 0, 0, 1, 0, 0, 0, 1, 0] + [0] * 36000)], []),
        ("PolygonVertexIndex", [("i", [0, 1, -3])], [])])
    return [("FBXHeaderExtension", [], [("FBXVersion", [("I", 7400)], [])]),
            ("Objects", [], objects), ("Connections", [], links)]


def repeated_links():
    """The triangle linked to one material several times, around a second
    one; a texture linked twice to its diffuse colour, and one twice to a
    Null node."""
    objects, links = triangle_objects()
    objects += [("Material", [("L", 30), name("Material", "Paint"), ("S", "")], []),
                ("Material", [("L", 31), name("Material", "Second"), ("S", "")], []),
                ("Texture", [("L", 40), name("Texture", "a"), ("S", "")], [("RelativeFilename", [("S", "a.png")], [])]),
                ("Texture", [("L", 41), name("Texture", "b"), ("S", "")], [("RelativeFilename", [("S", "b.png")], [])]),
                ("Model", [("L", 50), name("Model", "Lamp"), ("S", "Null")], [])]
    links += [("C", [("S", "OO"), ("L", 30 + i % 2), ("L", 10)], []) for i in range(7)]
    links += [("C", [("S", "OP"), ("L", 40), ("L", 30), ("S", "DiffuseColor")], [])] * 2
    links += [("C", [("S", "OO"), ("L", 50), ("L", 0)], [])] + [("C", [("S", "OO"), ("L", 41), ("L", 50)], [])] * 2
    return [("FBXHeaderExtension", [], [("FBXVersion", [("I", 7400)], [])]),
            ("Objects", [], objects), ("Connections", [], links)]


def fbx_seeds():
    # Node chains past the depth limit, linked from either end; long scalar
    # runs, alone and followed by a string; arrays in zlib's stored blocks;
    # links repeated, a material's many property names, tiny text records.
    save("fbx", "repeated_links.fbx", fbx_binary(repeated_links(), 7400))
    save("fbx", "text_names_and_tiny_records.fbx", (
        "; FBX 7.4.0 project file\nFBXHeaderExtension:  {\n\tFBXVersion: 7400\n}\nObjects:  {\n"
        "\tModel: 10, \"Model::Triangle\", \"Mesh\" {\n\t\tProperties70:  {\n\t\t\t" + "a:" * 300 +
        "\n\t\t}\n\t}\n\tGeometry: 11, \"Geometry::\", \"Mesh\" {\n\t\tVertices: *9 {\n\t\t\ta: 0,0,0,1,0,0,0,1,0\n"
        "\t\t}\n\t\tPolygonVertexIndex: *3 {\n\t\t\ta: 0,1,-3\n\t\t}\n\t}\n"
        "\tMaterial: 30, \"Material::Named\", \"\" {\n\t\tProperties70:  {\n" +
        "".join("\t\t\tP: \"Name%d\", \"double\", \"Number\", \"A\",%d\n" % (i % 150, i) for i in range(200)) +
        "\t\t\tP: \"DiffuseColor\", \"Color\", \"\", \"A\",1,1,1\n\t\t}\n\t}\n" +
        "".join("\tMaterial: %d, \"Material::\", \"\"\n" % (100 + i) for i in range(50)) +
        "}\nConnections:  {\n\tC: \"OO\",10,0\n\tC: \"OO\",11,10\n\tC: \"OO\",30,10\n\tC: \"OO\",30,10\n}\n").encode())
    for top_down in (True, False):
        save("fbx", "chain_%s.fbx" % ("top_down" if top_down else "bottom_up"),
             fbx_binary(chain(258, top_down), 7400))
    save("fbx", "scalar_run_7400.fbx", fbx_binary(scalar_run(600, False), 7400))
    save("fbx", "scalar_run_then_string_6100.fbx", fbx_binary(scalar_run(600, True), 6100))
    save("fbx", "stored_blocks.fbx", fbx_binary(root_link(7400), 7400, compress=0))
    save("fbx", "queued_array.fbx", fbx_binary(queued_array(), 7400, compress=True))
    save("fbx", "text6_runs_of_every_width.fbx", (
        "; FBX 6.1.0 project file\nFBXHeaderExtension:  {\n\tFBXVersion: 6100\n}\nObjects:  {\n"
        "\tModel: \"Model::Triangle\", \"Mesh\" {\n\t\tProperties60:  {\n"
        "\t\t\tProperty: 1,3000000000,-2,\"after\"\n\t\t\tProperty: 1,0.5,3000000000,\"after\"\n\t\t}\n"
        "\t\tVertices: 0,0,0,1,0,0,0,1,0\n\t\tPolygonVertexIndex: 0,1,-3\n"
        "\t\tEdges: 1,3000000000\n\t}\n}\n"
        "Connections:  {\n\tConnect: \"OO\", \"Model::Triangle\", \"Model::Scene\"\n}\n").encode())
    for version in (6100, 6000):
        save("fbx", "fbx6_%d.fbx" % version, fbx_binary(fbx6_scene(), version))
    save("fbx", "fbx6_class_names.fbx", fbx_binary(fbx6_scene(class_name), 6100))
    save("fbx", "fbx6_big_endian.fbx", fbx_binary(fbx6_scene(), 6100, big_endian=True))
    save("fbx", "fbx6_empty_lists.fbx", fbx_binary(fbx6_scene(empty_lists=True), 6100))
    save("fbx", "extras_big_endian.fbx", fbx_binary(fbx7_extras(None), 7400, compress=True, big_endian=True))
    save("fbx", "extras_7500_big_endian.fbx", fbx_binary(fbx7_extras(None), 7500, big_endian=True))
    save("fbx", "binary_5800.fbx", fbx_binary(fbx6_scene(), 5800))
    save("fbx", "root_link.fbx", fbx_binary(root_link(7400), 7400))
    save("fbx", "text6_root_link_empty_lists.fbx", (
        "; FBX 6.1.0 project file\nFBXHeaderExtension:  {\n\tFBXVersion: 6100\n}\nObjects:  {\n"
        "\tModel: \"Model::Mover\", \"Null\" {\n\t\tProperties60:  {\n"
        "\t\t\tProperty: \"Lcl Translation\", \"Lcl Translation\", \"A+\",5,6,7\n\t\t}\n\t}\n"
        "\tModel: \"Model::Empty\", \"Mesh\" {\n\t\tVertices: \n\t\tPolygonVertexIndex: \n"
        "\t\tLayerElementNormal: 0 {\n\t\t\tMappingInformationType: \"ByPolygonVertex\"\n"
        "\t\t\tReferenceInformationType: \"Direct\"\n\t\t\tNormals: \n\t\t}\n\t}\n"
        "\tModel: \"Model::Triangle\", \"Mesh\" {\n\t\tVertices: 0,0,0,1,0,0,0,1,0\n"
        "\t\tPolygonVertexIndex: 0,1,-3\n\t}\n}\n"
        "Connections:  {\n\tConnect: \"OO\", \"Model::Scene\", \"Model::Mover\"\n"
        "\tConnect: \"OO\", \"Model::Empty\", \"Model::Scene\"\n"
        "\tConnect: \"OO\", \"Model::Triangle\", \"Model::Scene\"\n}\n").encode())
    save("fbx", "text_5800.fbx", (
        "; FBX 5.8.0 project file\nFBXHeaderExtension:  {\n\tFBXVersion: 5800\n}\n"
        "Model: \"Model::Box\", \"Mesh\" {\n\tVertices: 0,0,0,1,0,0,0,1,0\n\tPolygonVertexIndex: 0,1,-3\n}\n"
        "Model: \"Model::Unversioned\" {\n}\n").encode())
    ends = {"null": None, "zero_offset": b"\0\0\0\0" + b"\x09" * 9,
            "padded": b"\0" * 13 + b"\x07" * 5, "parent": b""}
    for label, list_end in ends.items():
        save("fbx", "extras_%s.fbx" % label, fbx_binary(fbx7_extras(list_end), 7400, compress=label == "null"))
    save("fbx", "extras_7500.fbx", fbx_binary(fbx7_extras(None), 7500))
    save("fbx", "text_values.fbx", (
        "; FBX 7.4.0 project file\nCreator: , \"x\"\nObjects: {\n"
        " Model: 1, \"Model::A\", \"Mesh\" {\n  Properties70: {\n"
        "   P: \"Lcl Translation\", \"Lcl Translation\", \"\", \"A\",1.#INF,-1.#IND,nan\n  }\n }\n"
        " Geometry: 2, \"Geometry::\", \"Mesh\" {\n  Vertices: *6 {\n   a: inf,0,0,1,-nan,0\n  }\n"
        "  PolygonVertexIndex: *3 {\n   a: 0,1,-2\n  }\n }\n"
        " Video: 3, \"Video::V\", \"Clip\" {\n  Content: ,\n   \"aGVsbG8=\", \"d29y\"\n }\n}\n"
        "Connections: {\n C: \"OO\",1,0\n C: \"OO\",2,1\n C: \"PO\",2,\"x\",1\n}\n").encode())
    legacy = os.path.join(os.path.dirname(CORPUS), "..", "tests", "data", "fbx", "legacy6.fbx")
    with open(legacy, "rb") as source:
        save("fbx", "legacy6.fbx", source.read())


if __name__ == "__main__":
    bmp_seeds()
    mesh_seeds()
    image_seeds()
    fbx_seeds()
