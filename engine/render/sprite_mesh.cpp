#include "engine/render/sprite_mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>

namespace engine {

namespace {

// Pictures smaller than this on both sides are cheaper to fill than to cut.
constexpr int kMinSide = 64;
// The mesh must save at least this share of the quad's area to be kept.
constexpr float kMinSaving = 0.2f;
// Bands of the picture, each cut into convex pieces. Every band's edge is a seam that the
// rasteriser shades twice; four gave the cheapest playfield frame (eight cost 7 % more).
constexpr int kBands = 4;
// Each convex piece is simplified down to at most this many corners.
constexpr std::size_t kMaxPieceCorners = 8;

struct P {
    double x, y;
};

double cross(const P& o, const P& a, const P& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

double area(const std::vector<P>& poly)
{
    double a = 0.0;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const P& p = poly[i];
        const P& q = poly[(i + 1) % poly.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return std::abs(a) * 0.5;
}

// Counter-clockwise hull (y down makes it clockwise on screen; only convexity matters).
std::vector<P> hull(std::vector<P> points)
{
    std::sort(points.begin(), points.end(),
              [](const P& a, const P& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    points.erase(std::unique(points.begin(), points.end(),
                             [](const P& a, const P& b) { return a.x == b.x && a.y == b.y; }),
                 points.end());
    if (points.size() < 3) return points;
    std::vector<P> h(points.size() * 2);
    std::size_t k = 0;
    for (const P& p : points) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], p) <= 0) --k;
        h[k++] = p;
    }
    for (std::size_t i = points.size() - 1, t = k + 1; i-- > 0;) {
        const P& p = points[i];
        while (k >= t && cross(h[k - 2], h[k - 1], p) <= 0) --k;
        h[k++] = p;
    }
    h.resize(k - 1);
    return h;
}

bool intersect(const P& a, const P& b, const P& c, const P& d, P& out)
{
    const double rx = b.x - a.x, ry = b.y - a.y, sx = d.x - c.x, sy = d.y - c.y;
    const double den = rx * sy - ry * sx;
    if (std::abs(den) < 1e-12) return false;
    const double t = ((c.x - a.x) * sy - (c.y - a.y) * sx) / den;
    out = P{a.x + t * rx, a.y + t * ry};
    return true;
}

// Fewer corners for a convex polygon without giving up any of its area: an edge goes
// when its two neighbours, extended, meet inside `box`. The cheapest edge goes first.
void simplify(std::vector<P>& poly, double x0, double y0, double x1, double y1)
{
    const double eps = 1e-9;
    while (poly.size() > kMaxPieceCorners) {
        const std::size_t n = poly.size();
        double best = std::numeric_limits<double>::max();
        std::size_t bestEdge = n;
        P bestPoint{};
        for (std::size_t i = 0; i < n; ++i) {
            // Edge i runs from poly[i] to poly[i+1]; its neighbours are (i-1, i) and (i+1, i+2).
            const P& a = poly[(i + n - 1) % n];
            const P& b = poly[i];
            const P& c = poly[(i + 1) % n];
            const P& d = poly[(i + 2) % n];
            P meet;
            if (!intersect(a, b, d, c, meet)) continue;
            // The meeting point must lie beyond b and c along their edges, or the polygon shrinks.
            if ((meet.x - b.x) * (b.x - a.x) + (meet.y - b.y) * (b.y - a.y) < -eps) continue;
            if ((meet.x - c.x) * (c.x - d.x) + (meet.y - c.y) * (c.y - d.y) < -eps) continue;
            if (meet.x < x0 - eps || meet.x > x1 + eps || meet.y < y0 - eps || meet.y > y1 + eps) continue;
            const double added = std::abs(cross(b, meet, c)) * 0.5;
            if (added < best) {
                best = added;
                bestEdge = i;
                bestPoint = meet;
            }
        }
        if (bestEdge == n) return;
        const std::size_t next = (bestEdge + 1) % n;
        poly[bestEdge] = P{std::clamp(bestPoint.x, x0, x1), std::clamp(bestPoint.y, y0, y1)};
        poly.erase(poly.begin() + static_cast<std::ptrdiff_t>(next));
    }
}

// The triangles of a convex ring (corners in order, some possibly on a straight edge)
// whose inner edges are shortest in all. A software rasteriser shades every small block
// an edge crosses once for each triangle that touches it, so long inner edges (the
// spokes of a fan) cost far more than the area they cover. Empty when no triangulation
// avoids a degenerate triangle.
std::vector<std::array<std::size_t, 3>> shortestTriangulation(const std::vector<P>& ring)
{
    const std::size_t n = ring.size();
    std::vector<std::array<std::size_t, 3>> out;
    if (n < 3) return out;
    constexpr double kNone = std::numeric_limits<double>::infinity();
    const auto chord = [&](std::size_t i, std::size_t j) {
        if (j == i + 1 || (i == 0 && j == n - 1)) return 0.0;
        return std::hypot(ring[i].x - ring[j].x, ring[i].y - ring[j].y);
    };
    // cost[i][j]: the shortest inner edges of the corners i..j, closed by the chord i-j.
    std::vector<std::vector<double>> cost(n, std::vector<double>(n, 0.0));
    std::vector<std::vector<std::size_t>> apex(n, std::vector<std::size_t>(n, n));
    for (std::size_t span = 2; span < n; ++span) {
        for (std::size_t i = 0; i + span < n; ++i) {
            const std::size_t j = i + span;
            cost[i][j] = kNone;
            for (std::size_t k = i + 1; k < j; ++k) {
                if (cost[i][k] == kNone || cost[k][j] == kNone) continue;
                if (std::abs(cross(ring[i], ring[k], ring[j])) < 1e-9) continue;
                const double c = cost[i][k] + cost[k][j] + chord(i, k) + chord(k, j);
                if (c < cost[i][j]) {
                    cost[i][j] = c;
                    apex[i][j] = k;
                }
            }
        }
    }
    if (cost[0][n - 1] == kNone) return out;
    std::vector<std::pair<std::size_t, std::size_t>> pending{{0, n - 1}};
    while (!pending.empty()) {
        const auto [i, j] = pending.back();
        pending.pop_back();
        if (j < i + 2) continue;
        const std::size_t k = apex[i][j];
        out.push_back({i, k, j});
        pending.emplace_back(i, k);
        pending.emplace_back(k, j);
    }
    return out;
}

}  // namespace

SpriteMesh SpriteMesh::fromAlpha(const std::uint8_t* rgba, int width, int height)
{
    SpriteMesh mesh;
    if (!rgba || width <= 0 || height <= 0 || (width < kMinSide && height < kMinSide)) return mesh;
    const auto alphaAt = [&](int x, int y) {
        return rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                     static_cast<std::size_t>(x)) *
                        4 +
                    3];
    };
    // A texel counts when it or a neighbour is visible: a linear filter reaches one texel out.
    std::vector<int> left(static_cast<std::size_t>(height), width),
        right(static_cast<std::size_t>(height), -1);
    std::vector<std::uint8_t> seen(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (alphaAt(x, y) == 0) continue;
            for (int yy = std::max(0, y - 1); yy <= std::min(height - 1, y + 1); ++yy)
                for (int xx = std::max(0, x - 1); xx <= std::min(width - 1, x + 1); ++xx)
                    seen[static_cast<std::size_t>(yy) * static_cast<std::size_t>(width) +
                         static_cast<std::size_t>(xx)] = 1;
        }

    // Horizontal bands, each cut into runs of occupied columns; each run's texels get one
    // convex piece. Pieces never overlap, so no pixel is blended twice.
    struct Piece {
        std::vector<P> corners;
    };
    std::vector<Piece> pieces;
    const int bandHeight = std::max(1, (height + kBands - 1) / kBands);
    for (int top = 0; top < height; top += bandHeight) {
        const int bottom = std::min(height, top + bandHeight);
        std::vector<std::uint8_t> column(static_cast<std::size_t>(width), 0);
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < width; ++x)
                if (seen[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                         static_cast<std::size_t>(x)])
                    column[static_cast<std::size_t>(x)] = 1;
        // Runs split only at gaps wide enough to be worth a second piece.
        const int minGap = std::max(4, width / 16);
        int x = 0;
        while (x < width) {
            if (!column[static_cast<std::size_t>(x)]) {
                ++x;
                continue;
            }
            int end = x;
            int gap = 0;
            for (int c = x; c < width; ++c) {
                if (column[static_cast<std::size_t>(c)]) {
                    end = c + 1;
                    gap = 0;
                } else if (++gap >= minGap) {
                    break;
                }
            }
            std::vector<P> points;
            for (int y = top; y < bottom; ++y) {
                int l = end, r = x - 1;
                for (int c = x; c < end; ++c)
                    if (seen[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                             static_cast<std::size_t>(c)]) {
                        l = std::min(l, c);
                        r = c;
                    }
                if (r < l) continue;
                points.push_back(P{double(l), double(y)});
                points.push_back(P{double(r + 1), double(y)});
                points.push_back(P{double(l), double(y + 1)});
                points.push_back(P{double(r + 1), double(y + 1)});
            }
            std::vector<P> h = hull(points);
            if (h.size() >= 3) {
                simplify(h, x, top, end, bottom);
                pieces.push_back(Piece{std::move(h)});
            }
            x = end;
        }
    }

    double covered = 0.0;
    for (const Piece& piece : pieces) covered += area(piece.corners);
    if (pieces.empty() || covered > (1.0 - kMinSaving) * double(width) * double(height)) return mesh;

    // Pieces that touch along a band's edge share the corners on it, so both sides of the
    // seam are rasterised from identical points and no pixel on it is lost or drawn twice.
    std::map<double, std::vector<double>> seams;  // y -> x of every corner on that line
    for (const Piece& piece : pieces)
        for (const P& p : piece.corners) seams[p.y].push_back(p.x);
    std::map<std::pair<double, double>, std::uint16_t> indexOf;
    const auto pointIndex = [&](const P& p) {
        const auto key = std::make_pair(p.x, p.y);
        if (const auto it = indexOf.find(key); it != indexOf.end()) return it->second;
        const auto i = static_cast<std::uint16_t>(mesh.points.size());
        mesh.points.push_back(Vec2(static_cast<float>(p.x / width), static_cast<float>(p.y / height)));
        indexOf.emplace(key, i);
        return i;
    };
    for (const Piece& piece : pieces) {
        std::vector<P> ring;
        const std::size_t n = piece.corners.size();
        for (std::size_t i = 0; i < n; ++i) {
            const P& a = piece.corners[i];
            const P& b = piece.corners[(i + 1) % n];
            ring.push_back(a);
            if (a.y != b.y) continue;
            // Corners of other pieces lying inside this horizontal edge join it.
            std::vector<double> inside;
            for (double sx : seams[a.y])
                if (sx > std::min(a.x, b.x) && sx < std::max(a.x, b.x)) inside.push_back(sx);
            std::sort(inside.begin(), inside.end());
            inside.erase(std::unique(inside.begin(), inside.end()), inside.end());
            if (b.x < a.x) std::reverse(inside.begin(), inside.end());
            for (double sx : inside) ring.push_back(P{sx, a.y});
        }
        const std::vector<std::array<std::size_t, 3>> triangles = shortestTriangulation(ring);
        if (triangles.empty()) {
            // A fan from the centre covers the piece even with collinear corners on its edges.
            P centre{0.0, 0.0};
            for (const P& p : piece.corners) {
                centre.x += p.x / double(n);
                centre.y += p.y / double(n);
            }
            const std::uint16_t c = pointIndex(centre);
            for (std::size_t i = 0; i < ring.size(); ++i) {
                mesh.indices.push_back(c);
                mesh.indices.push_back(pointIndex(ring[i]));
                mesh.indices.push_back(pointIndex(ring[(i + 1) % ring.size()]));
            }
            continue;
        }
        for (const auto& t : triangles)
            for (std::size_t corner : t) mesh.indices.push_back(pointIndex(ring[corner]));
    }
    return mesh;
}

float SpriteMesh::coverage() const
{
    if (indices.empty()) return 1.f;
    double a = 0.0;
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const Vec2& p = points[indices[i]];
        const Vec2& q = points[indices[i + 1]];
        const Vec2& r = points[indices[i + 2]];
        a += std::abs((q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x)) * 0.5;
    }
    return static_cast<float>(a);
}

}  // namespace engine
