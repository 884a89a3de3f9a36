#include "texturepainter.h"

#include "colour.h"
#include "noise.h"
#include "objectmodels.h"
#include "skyatlas.h"

#include <cmath>

namespace assetgen {

namespace {

const double kPi = 3.14159265358979323846;
// Noise periods for pictures that need not tile: long enough never to show.
const int kNoTile = 1024;

template <typename PixelFunction>
RgbaImage paint(int width, int height, PixelFunction colourAt) {
    RgbaImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, colourAt(x + 0.5, y + 0.5).toRgba());
    return image;
}

double smoothStep(double edge0, double edge1, double x) {
    double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

double fraction(double x) {
    return x - std::floor(x);
}

// Darkens towards the edges of a board or panel: `distance` is the distance
// to its nearest edge in pixels.
double bevel(double distance, double width) {
    return 0.7 + 0.3 * smoothStep(0.0, width, distance);
}

// Where (x, y) lies in a 256-pixel-wide wall of stones `width` by `height`,
// every other row shifted by half a stone: which stone, and how far from
// its nearest edge.
struct Bond {
    int row, column;
    double edge;
};

Bond runningBond(double x, double y, double width, double height) {
    Bond b;
    b.row = static_cast<int>(y / height);
    const double shiftedX = std::fmod(x + (b.row % 2) * width * 0.5, 256.0);
    b.column = static_cast<int>(shiftedX / width);
    b.edge = std::min({std::fmod(shiftedX, width), width - std::fmod(shiftedX, width), std::fmod(y, height),
                       height - std::fmod(y, height)});
    return b;
}

// Diagonal yellow and black stripes, `width` pixels each.
Colour hazardStripes(double x, double y, double width) {
    static const Colour yellow{0.95, 0.75, 0.08}, black{0.08, 0.08, 0.07};
    return static_cast<int>(std::floor((x + y) / width)) % 2 == 0 ? yellow : black;
}

// A round bump lit from the upper left, or nothing when (dx, dy) lies outside it.
bool rivet(double dx, double dy, double radius, const Colour& metal, Colour& out) {
    double d2 = dx * dx + dy * dy;
    if (d2 > radius * radius)
        return false;
    double light = 0.5 - 0.5 * (dx + dy) / (radius * 1.4142);
    out = Colour::mix(metal * 0.55, metal * 1.45, light);
    return true;
}

// Wood whose grain runs along `along`; `board` varies the tone per board.
Colour wood(const Noise& noise, double along, double across, int board, const Colour& light,
            const Colour& dark) {
    double streak = noise.fractal(along / 40.0 + board * 7.0, across / 3.0, 3, kNoTile, kNoTile);
    double rings = 0.5 + 0.5 * std::sin(across * 0.45 + streak * 10.0);
    double tone = 0.15 * (noise.hash(board, 91) - 0.5);
    return Colour::mix(light, dark, std::clamp(0.55 * streak + 0.35 * rings * rings + tone, 0.0, 1.0));
}

struct CrateStyle {
    uint32_t seed;
    double frame;    // width of the frame boards in pixels
    int boards;      // horizontal boards inside the frame
    bool crossed;    // braces on both diagonals
    Colour light, dark;
};

// Distance of (x, y) from the diagonal x + y = size, or from x = y when `rising` is false.
double diagonalDistance(double x, double y, double size, bool rising) {
    return rising ? std::fabs(x + y - size) / std::sqrt(2.0) : std::fabs(x - y) / std::sqrt(2.0);
}

Colour crateFrame(const Noise& noise, const CrateStyle& s, double x, double y, double size) {
    const double inner = size - s.frame;
    if (y < s.frame || y >= inner) {
        int board = y < s.frame ? 1 : 2;
        double edge = std::min(std::fabs(y - (y < s.frame ? 0.0 : inner)),
                               std::fabs(y - (y < s.frame ? s.frame : size)));
        edge = std::min({edge, x, size - x});
        return wood(noise, x, y, board, s.light, s.dark) * bevel(edge, 5.0);
    }
    int board = x < s.frame ? 3 : 4;
    double left = x < s.frame ? 0.0 : inner;
    double edge = std::min({x - left, left + s.frame - x, y - s.frame, inner - y});
    return wood(noise, y, x, board, s.light, s.dark) * bevel(edge, 5.0);
}

Colour crateInside(const Noise& noise, const CrateStyle& s, double x, double y, double size) {
    const double braceHalf = s.frame * 0.45;
    double rising = diagonalDistance(x, y, size, true);
    double falling = s.crossed ? diagonalDistance(x, y, size, false) : 1e9;
    if (rising < braceHalf || falling < braceHalf) {
        bool onRising = rising <= falling;
        double along = onRising ? (x - y) / std::sqrt(2.0) : (x + y) / std::sqrt(2.0);
        double across = onRising ? rising : falling;
        return wood(noise, along, across, onRising ? 5 : 6, s.light, s.dark) * bevel(braceHalf - across, 4.0);
    }
    // The braces cast a short shadow onto the boards below them.
    double shadow = std::min(rising, falling) < braceHalf + 3.0 ? 0.6 : 1.0;
    double boardHeight = (size - 2.0 * s.frame) / s.boards;
    int board = static_cast<int>((y - s.frame) / boardHeight);
    double top = s.frame + board * boardHeight;
    double edge = std::min(y - top, top + boardHeight - y);
    double gap = edge < 1.5 ? 0.35 : 1.0;
    return wood(noise, x, y, 10 + board, s.light, s.dark) * (bevel(edge, 4.0) * gap * shadow * 0.88);
}

bool crateNail(const CrateStyle& s, double x, double y, double size, Colour& out) {
    const double c = s.frame * 0.5;
    const double spots[3] = {c, size * 0.5, size - c};
    // Eight nails around the frame: every spot of the 3 x 3 grid but the middle.
    for (int i = 0; i < 9; ++i)
        if (i != 4 && rivet(x - spots[i % 3], y - spots[i / 3], 3.5, Colour{0.45, 0.45, 0.47}, out))
            return true;
    return false;
}

RgbaImage paintCrate(const CrateStyle& style) {
    const double size = 256.0;
    Noise noise(style.seed);
    return paint(256, 256, [&](double x, double y) {
        Colour nail;
        if (crateNail(style, x, y, size, nail))
            return nail;
        bool inFrame = x < style.frame || x >= size - style.frame || y < style.frame || y >= size - style.frame;
        return inFrame ? crateFrame(noise, style, x, y, size) : crateInside(noise, style, x, y, size);
    });
}

// The sky seen in a direction from the sky box's centre: zenith blue
// overhead, pale at the horizon, a haze below. Clouds lie on a plane above
// and the haze's mist on one below, seen in perspective, so they shrink
// towards the horizon and fade out before it.
Colour skyAt(const glm::dvec3& direction, const Noise& noise) {
    static const Colour zenith{0.14, 0.32, 0.7}, horizon{0.72, 0.84, 0.95}, haze{0.5, 0.57, 0.66};
    static const Colour cloud{0.97, 0.97, 0.99}, cloudShade{0.74, 0.78, 0.86}, mist{0.66, 0.71, 0.78};
    const double height = direction.y;
    if (height < 0.0) {
        const double depth = -height;
        const Colour below = Colour::mix(horizon, haze, smoothStep(0.0, 0.28, depth));
        const glm::dvec2 ground = glm::dvec2(direction.x, direction.z) / (depth + 0.3);
        const double drift = noise.fractal(ground.x * 2.0 + 500.0, ground.y * 2.0 + 500.0, 4, kNoTile, kNoTile);
        return Colour::mix(below, mist, 0.6 * smoothStep(0.02, 0.2, depth) * smoothStep(0.35, 0.75, drift));
    }
    const Colour above = Colour::mix(horizon, zenith, smoothStep(0.0, 0.7, std::sqrt(height)));
    const glm::dvec2 plane = glm::dvec2(direction.x, direction.z) / (height + 0.25);
    const double cover = noise.fractal(plane.x * 3.0 + 200.0, plane.y * 3.0 + 200.0, 5, kNoTile, kNoTile);
    const double amount = smoothStep(0.03, 0.2, height) * smoothStep(0.52, 0.7, cover);
    const Colour body = Colour::mix(cloudShade, cloud, smoothStep(0.55, 0.8, cover));
    return Colour::mix(above, body, amount);
}

} // namespace

RgbaImage TexturePainter::ball() {
    // 8 squares around, 4 from pole to pole: 45 degrees each on the sphere.
    static const Colour red{0.82, 0.1, 0.08}, cream{0.96, 0.92, 0.78};
    Noise noise(11);
    return paint(256, 256, [&](double x, double y) {
        int column = static_cast<int>(x / 32.0), row = static_cast<int>(y / 64.0);
        Colour base = (column + row) % 2 == 0 ? red : cream;
        double seam = std::min({std::fmod(x, 32.0), 32.0 - std::fmod(x, 32.0), std::fmod(y, 64.0) * 0.5,
                                (64.0 - std::fmod(y, 64.0)) * 0.5});
        double grain = 0.92 + 0.08 * noise.fractal(x / 16.0, y / 16.0, 3, 16, 16);
        return base * (grain * (seam < 1.2 ? 0.45 : 1.0));
    });
}

RgbaImage TexturePainter::crate() {
    return paintCrate(CrateStyle{21, 34.0, 3, false, Colour{0.74, 0.53, 0.29}, Colour{0.46, 0.3, 0.14}});
}

RgbaImage TexturePainter::bigCrate() {
    return paintCrate(CrateStyle{22, 26.0, 5, true, Colour{0.6, 0.4, 0.2}, Colour{0.33, 0.2, 0.09}});
}

RgbaImage TexturePainter::gate() {
    static const Colour light{0.55, 0.6, 0.65}, dark{0.3, 0.33, 0.37}, rust{0.45, 0.22, 0.08};
    Noise noise(31);
    return paint(256, 256, [&](double x, double y) {
        Colour metal = Colour::mix(light, dark, noise.fractal(x / 64.0, y / 2.0, 3, kNoTile, kNoTile));
        double rustAmount = smoothStep(0.62, 0.8, noise.fractal(x / 24.0, y / 24.0, 4, kNoTile, kNoTile));
        metal = Colour::mix(metal, rust, rustAmount * 0.8);
        double inPanel = std::fmod(y, 64.0);
        Colour bump;
        for (double rowY : {9.0, 55.0})
            if (rivet(std::fmod(x, 32.0) - 16.0, inPanel - rowY, 4.0, light, bump))
                return bump;
        double border = std::min({x, 256.0 - x, y, 256.0 - y});
        if (border < 10.0)
            return metal * 0.6;
        if (inPanel < 3.0)
            return metal * 0.35;
        return inPanel < 5.0 ? metal * 1.25 : metal;
    });
}

RgbaImage TexturePainter::platform() {
    static const Colour steel{0.62, 0.64, 0.66};
    Noise noise(41);
    return paint(256, 256, [&](double x, double y) {
        double border = std::min({x, 256.0 - x, y, 256.0 - y});
        if (border < 24.0)
            return hazardStripes(x, y, 18.0) * (border < 3.0 ? 0.5 : 1.0);
        Colour metal = steel * (0.85 + 0.15 * noise.fractal(x / 32.0, y / 32.0, 3, kNoTile, kNoTile));
        // Tread plate: raised bars, crossed from cell to cell.
        int cx = static_cast<int>(x / 32.0), cy = static_cast<int>(y / 32.0);
        double lx = std::fmod(x, 32.0) - 16.0, ly = std::fmod(y, 32.0) - 16.0;
        double a = (lx + ly) / std::sqrt(2.0), b = (lx - ly) / std::sqrt(2.0);
        if ((cx + cy) % 2 == 1)
            std::swap(a, b);
        if (std::fabs(a) < 10.0 && std::fabs(b) < 2.5)
            return metal * (b < -1.0 ? 1.3 : (b > 1.0 ? 0.7 : 1.12));
        return metal;
    });
}

RgbaImage TexturePainter::gem() {
    static const Colour light{0.55, 1.0, 0.7}, deep{0.02, 0.4, 0.16};
    Noise noise(51);
    return paint(128, 128, [&](double x, double y) {
        Colour c = Colour::mix(light, deep, y / 128.0);
        double streak = std::exp(-std::pow((x - y) / 14.0, 2.0));
        c = Colour::mix(c, Colour{0.9, 1.0, 0.95}, 0.6 * streak);
        if (noise.hash(static_cast<int>(x), static_cast<int>(y)) > 0.996)
            return Colour{1.0, 1.0, 1.0};
        return c;
    });
}

namespace {

// The enemy's picture wraps its hull once around (about 25 units) and covers
// its 6 units of height with 218 rows: features are drawn in hull units so
// they come out round on the model.
const double kHullPixelsAcross = 512.0 / (2.0 * kPi * 4.0);
const double kHullPixelsDown = (256.0 - 0.15 * 256.0) / 6.0;
const double kHullTop = 0.15 * 256.0;

// One face of the hull, `ux` units from its middle and `uy` units below the
// hull's top: two angry eyes above a toothed mouth.
bool enemyFace(double ux, double uy, Colour& out) {
    static const Colour glow{1.0, 0.88, 0.15}, black{0.05, 0.03, 0.03}, tooth{0.95, 0.95, 0.9};
    const double eyeY = 1.9;
    for (int side = -1; side <= 1; side += 2) {
        const double cx = side * 1.1;
        // The brows slant down towards the middle of the face.
        const double browY = eyeY - 0.85 - side * (ux - cx) * 0.35;
        if (std::fabs(ux - cx) < 0.8 && std::fabs(uy - browY) < 0.1) {
            out = black;
            return true;
        }
        const double ex = (ux - cx) / 0.65, ey = (uy - eyeY) / 0.55;
        if (ex * ex + ey * ey < 1.0) {
            const double px = ux - cx, py = uy - eyeY - 0.1;
            out = px * px + py * py < 0.06 ? black : glow;
            return true;
        }
    }
    const double mouthTop = 3.0, mouthBottom = 3.6;
    if (std::fabs(ux) < 1.8 && uy >= mouthTop && uy < mouthBottom) {
        const double saw = std::fabs(fraction(ux / 0.4) - 0.5) * 0.5;
        out = (uy - mouthTop < 0.25 - saw || mouthBottom - uy < 0.25 - saw) ? tooth : black;
        return true;
    }
    return false;
}

} // namespace

RgbaImage TexturePainter::enemy() {
    static const Colour hull{0.78, 0.1, 0.07}, dome{0.45, 0.05, 0.05};
    Noise noise(61);
    const double faceWidth = 512.0 / 3.0;  // three faces around the hull
    return paint(512, 256, [&](double x, double y) {
        const double shade = 0.85 + 0.15 * noise.fractal(x / 16.0, y / 16.0, 3, 32, 16);
        if (y < kHullTop)
            return dome * shade;
        if (y > 210.0)
            return hazardStripes(x, y, 16.0) * (y < 214.0 ? 0.4 : 1.0);
        Colour feature;
        const double ux = (std::fmod(x, faceWidth) - faceWidth * 0.5) / kHullPixelsAcross;
        if (enemyFace(ux, (y - kHullTop) / kHullPixelsDown, feature))
            return feature;
        return hull * shade;
    });
}

RgbaImage TexturePainter::orb() {
    static const Colour deep{0.05, 0.15, 0.6}, bright{0.65, 0.95, 1.0};
    Noise noise(71);
    return paint(128, 128, [&](double x, double y) {
        double swirl = noise.fractal(x / 16.0, y / 16.0, 3, 8, 8);
        double wave = 0.5 + 0.5 * std::sin((x / 128.0) * 4.0 * kPi + (y / 128.0) * 6.0 * kPi + swirl * 6.0);
        double equator = std::exp(-std::pow((y - 64.0) / 18.0, 2.0));
        return Colour::mix(deep, bright, std::clamp(0.6 * wave + 0.5 * equator, 0.0, 1.0));
    });
}

RgbaImage TexturePainter::mace() {
    static const Colour iron{0.32, 0.32, 0.35};
    Noise noise(81);
    return paint(128, 128, [&](double x, double y) {
        double grain = noise.fractal(x / 16.0, y / 16.0, 4, 8, 8);
        double scratch = fraction((x * 0.7 + y * 0.3 + grain * 25.0) / 9.0) < 0.06 ? 1.35 : 1.0;
        return iron * ((0.75 + 0.5 * grain) * scratch);
    });
}

RgbaImage TexturePainter::sky() {
    const SkyAtlas atlas(ObjectModels::kSkyHalfSize);
    Noise noise(91);
    return paint(SkyAtlas::kWidth, SkyAtlas::kHeight, [&](double x, double y) {
        return skyAt(glm::normalize(atlas.pointAtTexel(x, y)), noise);
    });
}

RgbaImage TexturePainter::stone() {
    static const Colour light{0.62, 0.6, 0.56}, dark{0.38, 0.36, 0.33}, mortar{0.22, 0.21, 0.19};
    Noise noise(101);
    return paint(256, 256, [&](double x, double y) {
        const Bond b = runningBond(x, y, 64.0, 64.0);
        if (b.edge < 2.0)
            return mortar;
        double slab = noise.hash(b.column, b.row);
        double grain = noise.fractal(x / 32.0, y / 32.0, 4, 8, 8);
        return Colour::mix(light, dark, 0.5 * slab + 0.5 * grain) * bevel(b.edge - 2.0, 4.0);
    });
}

RgbaImage TexturePainter::grass() {
    static const Colour light{0.42, 0.68, 0.22}, dark{0.16, 0.38, 0.1};
    Noise noise(111);
    return paint(256, 256, [&](double x, double y) {
        double patches = noise.fractal(x / 32.0, y / 32.0, 5, 8, 8);
        double blade = noise.hash(static_cast<int>(x), static_cast<int>(y) / 3);
        return Colour::mix(dark, light, std::clamp(0.75 * patches + 0.35 * blade - 0.05, 0.0, 1.0));
    });
}

RgbaImage TexturePainter::brick() {
    static const Colour light{0.7, 0.36, 0.24}, dark{0.45, 0.2, 0.13}, mortar{0.72, 0.7, 0.64};
    Noise noise(121);
    // Eight courses of four bricks; every other course shifted by half a brick.
    return paint(256, 256, [&](double x, double y) {
        const Bond b = runningBond(x, y, 64.0, 32.0);
        double grain = noise.fractal(x / 16.0, y / 16.0, 4, 16, 16);
        if (b.edge < 3.0)
            return mortar * (0.8 + 0.2 * grain);
        double tone = noise.hash(b.column, b.row);
        return Colour::mix(light, dark, 0.6 * tone + 0.4 * grain) * bevel(b.edge - 3.0, 3.0);
    });
}

RgbaImage TexturePainter::planks() {
    static const Colour light{0.78, 0.6, 0.36}, dark{0.5, 0.34, 0.17};
    Noise noise(131);
    // Eight boards across the picture, each butted once at a place of its own.
    return paint(256, 256, [&](double x, double y) {
        const double boardWidth = 256.0 / 8.0;
        int board = static_cast<int>(y / boardWidth);
        double across = std::fmod(y, boardWidth);
        double joint = 256.0 * noise.hash(board, 7);
        double along = std::fmod(x - joint + 256.0, 256.0);
        double edge = std::min({across, boardWidth - across, along, 256.0 - along});
        double streak = noise.fractal(x / 32.0, y / 4.0, 3, 8, 64);
        Colour c = Colour::mix(light, dark, std::clamp(0.7 * streak + 0.25 * noise.hash(board, 3), 0.0, 1.0));
        Colour nail;
        for (double end : {6.0, 250.0})
            for (double side : {7.0, boardWidth - 7.0})
                if (rivet(along - end, across - side, 2.2, Colour{0.4, 0.4, 0.42}, nail))
                    return nail;
        return c * (edge < 1.5 ? 0.35 : bevel(edge - 1.5, 3.0));
    });
}

RgbaImage TexturePainter::rock() {
    static const Colour light{0.56, 0.55, 0.52}, dark{0.28, 0.27, 0.26}, crack{0.12, 0.11, 0.1};
    Noise noise(141), cracks(142);
    return paint(256, 256, [&](double x, double y) {
        double body = noise.fractal(x / 32.0, y / 32.0, 5, 8, 8);
        // Cracks follow the middle line of a second noise.
        double line = std::fabs(cracks.fractal(x / 64.0, y / 64.0, 3, 4, 4) - 0.5);
        Colour c = Colour::mix(dark, light, std::clamp(1.6 * body - 0.3, 0.0, 1.0));
        if (line < 0.005)
            return crack;
        return c * (line < 0.012 ? 0.7 : 1.0);
    });
}

RgbaImage TexturePainter::sand() {
    static const Colour light{0.93, 0.83, 0.58}, dark{0.72, 0.6, 0.38};
    Noise noise(151);
    return paint(256, 256, [&](double x, double y) {
        double grain = noise.hash(static_cast<int>(x), static_cast<int>(y));
        double warp = noise.fractal(x / 64.0, y / 64.0, 3, 4, 4);
        double ripple = 0.5 + 0.5 * std::sin((y / 256.0) * 12.0 * kPi + warp * 8.0);
        return Colour::mix(light, dark, std::clamp(0.45 * ripple + 0.3 * grain + 0.15 * warp, 0.0, 1.0));
    });
}

RgbaImage TexturePainter::tiles() {
    static const Colour light{0.9, 0.88, 0.82}, vein{0.62, 0.6, 0.58}, grout{0.35, 0.34, 0.32};
    Noise noise(161);
    // Four by four tiles of veined marble.
    return paint(256, 256, [&](double x, double y) {
        double edge = std::min({std::fmod(x, 64.0), 64.0 - std::fmod(x, 64.0), std::fmod(y, 64.0),
                                64.0 - std::fmod(y, 64.0)});
        if (edge < 2.0)
            return grout;
        double veins = std::fabs(noise.fractal(x / 32.0, y / 32.0, 4, 8, 8) - 0.5);
        double tone = 0.08 * noise.hash(static_cast<int>(x / 64.0), static_cast<int>(y / 64.0));
        return Colour::mix(vein, light, smoothStep(0.0, 0.025, veins)) * ((0.92 + tone) * bevel(edge - 2.0, 4.0));
    });
}

} // namespace assetgen
