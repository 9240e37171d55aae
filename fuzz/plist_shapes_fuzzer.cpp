// Property lists and the shape loader on top of them: any text parses or is refused
// with a reason, and any shape file adds only fixtures Box2D can hold.
#include <box2d/box2d.h>

#include "engine/io/file_utils.h"
#include "engine/io/property_list.h"
#include "fuzz/support/fuzz_support.h"
#include "game/gameplay/physics_shape_cache.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using prismo::fuzz::require;
    prismo::fuzz::setUpOnce();
    const std::string input = prismo::fuzz::text(data, size);

    engine::Value root;
    std::string error;
    const bool parsed = engine::parsePropertyList(input.data(), input.size(), root, error);
    require(parsed || !error.empty(), "a property list was refused without a reason");
    if (!parsed) return 0;

    // The shape loader reads the file afresh at every call, as the game does.
    const std::string file = prismo::fuzz::scratch() + "shapes.plist";
    prismo::fuzz::writeScratch("shapes.plist", input);
    std::vector<std::string> names = {"hill", "missing"};
    if (root.getType() == engine::Value::Type::MAP) {
        const engine::ValueMap& map = root.asValueMap();
        const auto bodies = map.find("bodies");
        if (bodies != map.end() && bodies->second.getType() == engine::Value::Type::MAP)
            for (const auto& [name, unused] : bodies->second.asValueMap()) names.push_back(name);
    }

    b2World world(b2Vec2(0.f, -10.f));
    b2BodyDef def;
    def.type = b2_dynamicBody;
    b2Body* body = world.CreateBody(&def);
    PhysicsShapeCache::SpriteFit fit;
    fit.boundingSize = engine::Size(64.f, 48.f);
    fit.flippedX = size % 2 == 1;
    for (std::size_t i = 0; i < names.size() && i < 16; ++i)
        PhysicsShapeCache::sharedPhysicsShapeCache()->addShapesToBody(file, names[i], body, fit);
    for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
        const b2Shape* shape = fixture->GetShape();
        if (shape->GetType() == b2Shape::e_polygon) {
            const auto* polygon = static_cast<const b2PolygonShape*>(shape);
            require(polygon->m_count >= 3 && polygon->m_count <= b2_maxPolygonVertices,
                    "a polygon Box2D cannot hold");
        }
        require(b2IsValid(shape->m_radius), "a shape with no radius");
    }
    // The fixtures take part in a step like any others.
    world.Step(1.f / 60.f, 8, 3);
    return 0;
}
