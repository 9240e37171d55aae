/*
 * Loads a named shape from a property list and turns its entries into Box2D fixtures on a body.
 * The sprite entry point only collects scale, anchor, size and flips, then goes through the same
 * path as a bare body. That path reads the file, works out the units-per-metre ratio and passes
 * each fixture entry to a FixtureReader, which checks it and converts it to metres. Accepted
 * fixtures wait in a queue, and the body is touched only once the whole list has been read.
 */
#include "game/gameplay/physics_shape_cache.h"

#include <box2d/box2d.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "engine/base/log.h"
#include "engine/io/file_utils.h"
#include "game/app/space_director.h"
#include "game/gameplay/sp_physics_sprite.h"

namespace {

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;
using engine::Vec2;

// A fixture ready to be created: its definition and the shape it points at.
struct QueuedFixture {
    // Its shape pointer stays unset until just before the fixture is created, because the polygons
    // of one entry each start from a copy of the same definition.
    b2FixtureDef def;
    std::unique_ptr<b2Shape> shape;
};

// The result points into the map, so it is good only while that map lives and stays unchanged. A
// missing key gives null, which callers must test before looking at the type.
const Value* find(const ValueMap& map, const char* key)
{
    const auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

// A property list may write 1 instead of 1.0, so integers pass as numbers too.
bool isNumber(const Value& value)
{
    return value.getType() == Value::Type::INTEGER || value.getType() == Value::Type::REAL;
}

// "{x, y}": two finite numbers between braces, separated by a comma.
std::optional<Vec2> parsePoint(const std::string& text)
{
    const char* p = text.c_str();
    // The lambdas share p and move it along the text, so the order of the calls below is the
    // grammar itself.
    auto skipSpaces = [&p] {
        while (*p == ' ' || *p == '\t') ++p;
    };
    // strtof reads "nan" and "inf" too, and gives infinity for what a float cannot hold.
    auto number = [&p](float& out) {
        char* end = nullptr;
        out = std::strtof(p, &end);
        // When strtof finds no number it leaves end at p, which tells an empty field from a real
        // 0.
        if (end == p || !std::isfinite(out)) return false;
        p = end;
        return true;
    };
    Vec2 point;
    skipSpaces();
    // Stepping past the terminator of a short string does no harm: the comparison fails and the
    // function returns before p is read again.
    if (*p++ != '{') return std::nullopt;
    skipSpaces();
    if (!number(point.x)) return std::nullopt;
    skipSpaces();
    if (*p++ != ',') return std::nullopt;
    skipSpaces();
    if (!number(point.y)) return std::nullopt;
    skipSpaces();
    if (*p++ != '}') return std::nullopt;
    skipSpaces();
    // Anything after the closing brace rejects the text, so "{1, 2}" parses while "{1, 2}3" does
    // not.
    if (*p != '\0') return std::nullopt;
    return point;
}

// Takes the result of find directly: a missing key, a value that is not a string and a malformed
// point all end as nullopt.
std::optional<Vec2> pointValue(const Value* value)
{
    if (!value || value->getType() != Value::Type::STRING) return std::nullopt;
    return parsePoint(value->asString());
}

// Box2D replaces an outline it cannot make a hull of by a 2 m box, so such outlines
// are caught here: fewer than three distinct corners, or all of them on one line.
bool formsConvexHull(const std::vector<b2Vec2>& vertices)
{
    // The same tolerance b2PolygonShape::Set uses to merge close corners, so corners counted as
    // distinct here stay distinct there. It works on fitted metres: an outline with sound authored
    // points can still collapse under a tiny scale.
    const float weld = 0.5f * b2_linearSlop;
    std::vector<b2Vec2> distinct;
    for (const b2Vec2& v : vertices) {
        bool unique = true;
        for (const b2Vec2& d : distinct) {
            if (b2DistanceSquared(v, d) < weld * weld) unique = false;
        }
        if (unique) distinct.push_back(v);
    }
    if (distinct.size() < 3) return false;
    for (std::size_t i = 2; i < distinct.size(); ++i) {
        // The cross product is twice the signed area of the triangle made with the first two
        // corners. For (0,0), (1,0), (2,0) it is 0, and for (0,0), (1,0), (0,1) it is 1. One
        // corner off the line through the first two is enough, and abs accepts either winding.
        const float area = b2Cross(distinct[1] - distinct[0], distinct[i] - distinct[0]);
        if (std::abs(area) > b2_linearSlop * b2_linearSlop) return true;
    }
    return false;
}

// Turns the fixture entries of one shape into queued fixtures, using a single ratio and fit for
// all of them. It never sees the body, so a rejected entry leaves nothing to undo there.
class FixtureReader {
public:
    FixtureReader(const std::string& shapeName, float ratio, const PhysicsShapeCache::SpriteFit& fit)
        : shapeName_(shapeName), ratio_(ratio), fit_(fit)
    {
        // A centred anchor of 0.5 gives no offset. The bounding size already includes the scale,
        // so fitVertex adds this offset without scaling it again.
        offsetX_ = (fit.anchorPoint.x - 0.5f) * fit.boundingSize.width * 0.5f;
        offsetY_ = (fit.anchorPoint.y - 0.5f) * fit.boundingSize.height * 0.5f;
    }

    // Queues what one fixture entry yields; false (and one log line) when it is malformed.
    bool read(const Value& entry, std::vector<QueuedFixture>& queue) const
    {
        if (entry.getType() != Value::Type::MAP) return fail("a fixture is not a dictionary");
        const ValueMap& fixture = entry.asValueMap();

        b2FixtureDef def;
        std::int64_t category = 0, mask = 0, group = 0;
        // The keys common to all kinds are checked before the type, so an entry of an unknown type
        // is still logged when one of these is bad.
        if (!integer(fixture, "filter_categoryBits", category) ||
            !integer(fixture, "filter_maskBits", mask) || !integer(fixture, "filter_groupIndex", group)) {
            return false;
        }
        def.filter.categoryBits = static_cast<std::uint16_t>(category);
        def.filter.maskBits = static_cast<std::uint16_t>(mask);
        // Group indices are signed, and going through 16 unsigned bits lets both spellings of a
        // negative one work: 65535 and -1 both end as -1.
        def.filter.groupIndex = static_cast<std::int16_t>(static_cast<std::uint16_t>(group));
        if (!real(fixture, "friction", def.friction) || !real(fixture, "density", def.density) ||
            !real(fixture, "restitution", def.restitution)) {
            return false;
        }
        const Value* sensor = find(fixture, "isSensor");
        if (!sensor || sensor->getType() != Value::Type::BOOLEAN)
            return fail("\"isSensor\" is not a boolean");
        def.isSensor = sensor->asBool();
        const Value* type = find(fixture, "fixture_type");
        if (!type || type->getType() != Value::Type::STRING) return fail("\"fixture_type\" is not a string");

        if (type->asString() == "POLYGON") return readPolygons(fixture, def, queue);
        if (type->asString() == "CIRCLE") return readCircle(fixture, def, queue);
        return true;  // another kind of fixture: nothing of ours
    }

private:
    // Returns false so that a check can log and reject in a single return statement.
    bool fail(const std::string& what) const
    {
        engine::log("PhysicsShapeCache: shape \"%s\": %s; fixture skipped", shapeName_.c_str(), what.c_str());
        return false;
    }

    bool integer(const ValueMap& fixture, const char* key, std::int64_t& out) const
    {
        const Value* value = find(fixture, key);
        if (!value || value->getType() != Value::Type::INTEGER) {
            return fail(std::string("\"") + key + "\" is not an integer");
        }
        out = value->asInt64();
        return true;
    }

    // A finite number: Box2D takes NaN and infinities without a word and then breaks.
    bool real(const ValueMap& fixture, const char* key, float& out) const
    {
        const Value* value = find(fixture, key);
        if (!value || !isNumber(*value)) return fail(std::string("\"") + key + "\" is not a number");
        // The output may be overwritten even when the check below fails; callers drop the
        // half-filled definition in that case.
        out = value->asFloat();
        if (!std::isfinite(out)) return fail(std::string("\"") + key + "\" is not finite");
        return true;
    }

    bool readPolygons(const ValueMap& fixture, const b2FixtureDef& def,
                      std::vector<QueuedFixture>& queue) const
    {
        const Value* polygons = find(fixture, "polygons");
        if (!polygons || polygons->getType() != Value::Type::VECTOR) {
            return fail("\"polygons\" is not an array");
        }
        // The whole fixture is checked before any of it is queued.
        std::vector<QueuedFixture> mine;
        for (const Value& polygon : polygons->asValueVector()) {
            if (polygon.getType() != Value::Type::VECTOR) return fail("a polygon is not an array");
            const ValueVector& points = polygon.asValueVector();
            if (points.size() < 3 || points.size() > b2_maxPolygonVertices) {
                return fail("a polygon has " + std::to_string(points.size()) + " vertices (3 to " +
                            std::to_string(b2_maxPolygonVertices) + " fit)");
            }
            std::vector<b2Vec2> vertices;
            for (const Value& point : points) {
                const std::optional<Vec2> p = pointValue(&point);
                if (!p) return fail("a polygon vertex is not a point");
                // Fitted before the checks, so that reach and area are judged on the metres Box2D
                // will get.
                vertices.push_back(fitVertex(*p));
                if (!withinReach(vertices.back()))
                    return fail("a polygon vertex is not a finite point on the field");
            }
            if (!formsConvexHull(vertices)) return fail("a polygon has no area");
            auto shape = std::make_unique<b2PolygonShape>();
            // Set builds the hull itself, so the winding of the points does not matter, even after
            // a flip on one axis has reversed it.
            shape->Set(vertices.data(), static_cast<int32>(vertices.size()));
            mine.push_back(QueuedFixture{def, std::move(shape)});
        }
        for (QueuedFixture& q : mine) queue.push_back(std::move(q));
        return true;
    }

    bool readCircle(const ValueMap& fixture, const b2FixtureDef& def, std::vector<QueuedFixture>& queue) const
    {
        const Value* circle = find(fixture, "circle");
        if (!circle || circle->getType() != Value::Type::MAP) return fail("\"circle\" is not a dictionary");
        float radius = 0.f;
        if (!real(circle->asValueMap(), "radius", radius)) return false;
        const std::optional<Vec2> position = pointValue(find(circle->asValueMap(), "position"));
        if (!position) return fail("the circle's \"position\" is not a point");
        if (radius <= 0.f) return fail("the circle's radius is not above 0");

        // Circles keep their authored size and place whatever the sprite's scale and flips.
        auto shape = std::make_unique<b2CircleShape>();
        shape->m_radius = radius / ratio_;
        shape->m_p.Set(position->x / ratio_, position->y / ratio_);
        // Checked after the division, which can itself overflow. The radius is already known to be
        // above 0, so only its upper end needs a test.
        if (!withinReach(shape->m_p) || shape->m_radius > kReach)
            return fail("the circle is not a finite circle on the field");
        queue.push_back(QueuedFixture{def, std::move(shape)});
        return true;
    }

    // Box2D asserts on a hull of NaNs and overflows on coordinates near float's end;
    // no outline of the field reaches anywhere near this far (in metres).
    static constexpr float kReach = 1e4f;
    static bool withinReach(const b2Vec2& p)
    {
        return std::isfinite(p.x) && std::isfinite(p.y) && std::abs(p.x) <= kReach && std::abs(p.y) <= kReach;
    }

    // Converts to metres, scales, shifts by the anchor offset and mirrors last, so a flip mirrors
    // the offset too. With a ratio of 32, a scale of 0.5 and an offset of 16 units, x = 64 becomes
    // 64 / 32 * 0.5 + 0.5 = 1.5, or -1.5 when flipped.
    b2Vec2 fitVertex(const Vec2& authored) const
    {
        float x = authored.x / ratio_ * fit_.scaleX + offsetX_ / ratio_;
        float y = authored.y / ratio_ * fit_.scaleY + offsetY_ / ratio_;
        if (fit_.flippedX) x = -x;
        if (fit_.flippedY) y = -y;
        return b2Vec2(x, y);
    }

    // The name and the fit are held by reference, so the reader must not outlive the arguments it
    // was built from.
    const std::string& shapeName_;
    float ratio_;
    const PhysicsShapeCache::SpriteFit& fit_;
    float offsetX_ = 0.f;
    float offsetY_ = 0.f;
};

}  // namespace

PhysicsShapeCache* PhysicsShapeCache::sharedPhysicsShapeCache()
{
    // Created on the first call. The constructor is private, which rules out make_unique here.
    static const std::unique_ptr<PhysicsShapeCache> instance(new PhysicsShapeCache());
    return instance.get();
}

void PhysicsShapeCache::addShapesWitNameAndSprite(const std::string& shapeFile, const std::string& shapeName,
                                                  SPPhysicsSprite* sprite)
{
    if (!sprite) return;
    SpriteFit fit;
    fit.boundingSize = sprite->getBoundingBox().size;
    fit.anchorPoint = sprite->getAnchorPoint();
    fit.scaleX = sprite->getScaleX();
    fit.scaleY = sprite->getScaleY();
    fit.flippedX = sprite->isFlippedX();
    fit.flippedY = sprite->isFlippedY();
    // The body may be null at this point; addShapesToBody logs that and stops.
    addShapesToBody(shapeFile, shapeName, sprite->getBody(), fit);
}

void PhysicsShapeCache::addShapesToBody(const std::string& shapeFile, const std::string& shapeName,
                                        b2Body* body, const SpriteFit& fit)
{
    // Every pointer found below leads into this local map, so it has to stay alive until the
    // fixtures have been read.
    const ValueMap root = engine::FileUtils::getInstance().getValueMapFromFile(shapeFile);
    // Set before any check, so getRatio reflects this call even when no fixture is added. A factor
    // of 2 gives 64 units per metre, which makes 128 units 2 m.
    ratio = 32.f * SpaceDirector::getInstance()->getPhysicsParserPtmFactor();
    if (!body) {
        engine::log("PhysicsShapeCache: shape \"%s\" has no body to go on", shapeName.c_str());
        return;
    }
    const Value* metadata = find(root, "metadata");
    const Value* bodies = find(root, "bodies");
    if (!metadata || metadata->getType() != Value::Type::MAP || !bodies ||
        bodies->getType() != Value::Type::MAP) {
        engine::log(
            "PhysicsShapeCache: %s holds no \"metadata\" and \"bodies\" dictionaries; shape \"%s\" skipped",
            shapeFile.c_str(), shapeName.c_str());
        return;
    }
    const Value* shape = find(bodies->asValueMap(), shapeName.c_str());
    // An unknown name is a normal case and returns without a log line, unlike the malformed data
    // around it.
    if (!shape) return;
    if (shape->getType() != Value::Type::MAP) {
        engine::log("PhysicsShapeCache: shape \"%s\" is not a dictionary", shapeName.c_str());
        return;
    }
    const ValueMap& definition = shape->asValueMap();
    const Value* fixtures = find(definition, "fixtures");
    // The anchor point has to parse for the shape to be accepted, but the outline is placed by the
    // anchor in fit.
    if (!pointValue(find(definition, "anchorpoint")) || !fixtures ||
        fixtures->getType() != Value::Type::VECTOR) {
        engine::log("PhysicsShapeCache: shape \"%s\" needs an \"anchorpoint\" point and a \"fixtures\" array",
                    shapeName.c_str());
        return;
    }

    const FixtureReader reader(shapeName, ratio, fit);
    std::vector<QueuedFixture> queue;
    // The result is ignored on purpose: a bad entry has logged itself and the remaining ones still
    // count.
    for (const Value& fixture : fixtures->asValueVector()) reader.read(fixture, queue);
    for (QueuedFixture& q : queue) {
        // CreateFixture clones the shape, so the queue can free its own copy when it goes out of
        // scope.
        q.def.shape = q.shape.get();
        body->CreateFixture(&q.def);
    }
}
