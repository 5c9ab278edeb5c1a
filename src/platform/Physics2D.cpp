/*
 * Mirrors colliders into a Box2D world and answers point queries from it. Enabling a collider
 * creates a static body for it and adds it to the world's list; leaving undoes both. Setters just
 * mark the shape dirty, and Sync later compares the object's transform with what the body last
 * received, rebuilding fixtures or moving the body where they differ. World queries sync the
 * listed colliders first, then let Box2D pick candidates by bounding box and test these exactly.
 * Bodies and fixtures carry a pointer to their collider, which is how a hit finds its way back.
 */
#include "platform/Physics2D.h"

#include "platform/ComponentRegistry.h"
#include "platform/ConvexPieces.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"

#include <algorithm>
#include <box2d/b2_distance.h>
#include <box2d/box2d.h>
#include <cmath>
#include <nlohmann/json.hpp>

namespace platform {

namespace {

b2Vec2 ToB2(glm::vec2 v) { return {v.x, v.y}; }

// Counterclockwise for a positive angle: at 90 degrees the first column is (0, 1), so the x axis
// lands on the y axis.
glm::mat2 Rotation2D(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {c, s, -s, c}; // columns
}

// A convex piece as Box2D takes it. Box2D refuses (by quietly making a unit box) corners it would weld
// together and pieces without area, so those are caught here: such a piece has no shape at this scale.
bool MakePolygon(const std::vector<b2Vec2>& corners, b2PolygonShape& shape) {
    // Distances are compared squared, so the weld length is squared too. A corner close to one
    // already kept is dropped and the earlier one stands for both.
    constexpr float weld = 0.5f * b2_linearSlop;
    std::vector<b2Vec2> distinct;
    for (const b2Vec2& corner : corners) {
        const bool near = std::any_of(distinct.begin(), distinct.end(), [&](const b2Vec2& kept) {
            return b2DistanceSquared(kept, corner) < weld * weld;
        });
        if (!near) distinct.push_back(corner);
    }
    if (distinct.size() < 3 || distinct.size() > static_cast<std::size_t>(b2_maxPolygonVertices))
        return false;
    // The shoelace sum is twice the signed area: a unit square gives 2 or -2 depending on its
    // winding. A mirrored object reverses the winding, so the test takes the absolute value.
    float twiceArea = 0;
    for (std::size_t i = 0; i < distinct.size(); ++i)
        twiceArea += b2Cross(distinct[i], distinct[(i + 1) % distinct.size()]);
    // Well clear of Box2D's own limit (it requires an area above its epsilon).
    if (std::abs(twiceArea) * 0.5f <= 16 * b2_epsilon) return false;
    // Set builds the convex hull itself, so corners in either winding are accepted.
    shape.Set(distinct.data(), static_cast<int32>(distinct.size()));
    return true;
}

} // namespace

struct Physics2D::World {
    b2World world{b2Vec2(0.f, -9.81f)};
};

// What Box2D was last told about a collider, kept so that Sync can skip unchanged ones. A null
// body means the collider is out of the world, even though this record remains for the next time
// it is enabled.
struct Collider2D::Body {
    Physics2D* physics = nullptr;
    b2Body* body = nullptr;
    glm::mat2 shapeMatrix{0.f}; // what the fixtures were built with
    glm::vec2 position{0.f};
    float angle = 0;
};

// --- Physics2D ---

Physics2D::Physics2D() : _world(std::make_unique<World>()) {}

// Leave erases the collider from _colliders, so the loop runs over a copy. It also clears the
// collider's body pointer, so a collider that outlives this world does not reach for it in its own
// destructor.
Physics2D::~Physics2D() {
    // Colliders still in the world let go of their bodies before the world deletes them.
    for (Collider2D* collider : std::vector<Collider2D*>(_colliders)) collider->Leave();
}

b2World& Physics2D::BoxWorld() { return _world->world; }

// FindNewContacts works through the broad phase's buffer of moved proxies and empties it.
// Destroying a proxy searches that same buffer, which is why a long one slows removals.
void Physics2D::SettleChanges() {
    // The contact manager belongs to our own (non-const) world; Box2D only hands it out as const.
    const_cast<b2ContactManager&>(_world->world.GetContactManager()).FindNewContacts();
}

// The range check comes first because shifting by a negative count or by 32 and more is undefined.
// Layer 3 tests bit 8, so it passes a mask of 12 but not one of 4.
bool Physics2D::LayerInMask(int layer, int layerMask) {
    return layer >= 0 && layer < 32 && (static_cast<unsigned>(layerMask) & (1u << layer)) != 0;
}

void Physics2D::SyncTransforms() {
    for (Collider2D* collider : _colliders) collider->Sync();
}

namespace {
// Box2D calls ReportFixture for fixtures whose bounding boxes meet the query box; returning true
// continues the search and false ends it. Without a list the first match ends it, with a list the
// search runs through.
class PointQuery : public b2QueryCallback {
public:
    PointQuery(b2Vec2 point, int layerMask, std::vector<Collider2D*>* all)
        : _point(point),
          _mask(layerMask),
          _all(all) {}

    bool ReportFixture(b2Fixture* fixture) override {
        auto* collider = reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
        if (!collider || collider->IsDestroyed() ||
            !Physics2D::LayerInMask(collider->Object().Layer(), _mask))
            return true;
        // The broad phase works with enlarged boxes, so a candidate may still miss the point.
        if (!fixture->TestPoint(_point)) return true;
        if (!_all) {
            first = collider;
            return false;
        }
        // A collider of several pieces may contain the point in more than one.
        if (std::find(_all->begin(), _all->end(), collider) == _all->end()) _all->push_back(collider);
        return true;
    }

    Collider2D* first = nullptr;

private:
    b2Vec2 _point;
    int _mask;
    std::vector<Collider2D*>* _all;
};

// The collider whose shape comes nearest the point, within a radius.
class NearestQuery : public b2QueryCallback {
public:
    // The radius serves as the first distance to beat, and _best shrinks from there as nearer
    // colliders turn up.
    NearestQuery(b2Vec2 point, float radius, int layerMask) : _point(point), _best(radius), _mask(layerMask) {
        _pointShape.m_p = point;
        _pointShape.m_radius = 0;
        // The proxy points at the circle's centre instead of copying it, so _pointShape has to
        // live as long as the proxy does.
        _pointProxy.Set(&_pointShape, 0);
    }

    bool ReportFixture(b2Fixture* fixture) override {
        auto* collider = reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
        if (!collider || collider->IsDestroyed() ||
            !Physics2D::LayerInMask(collider->Object().Layer(), _mask))
            return true;
        const float distance = Distance(*fixture);
        // The first match may lie exactly at the radius, but a later one must be strictly nearer.
        // With radius 2, a collider at 2 is taken, another at 2 is passed over and one at 1.5
        // replaces it.
        if (distance <= _best && (!nearest || distance < _best)) {
            _best = distance;
            nearest = collider;
        }
        // Nothing beats a shape that holds the point.
        return distance > 0;
    }

    Collider2D* nearest = nullptr;

private:
    float Distance(const b2Fixture& fixture) const {
        if (fixture.TestPoint(_point)) return 0;
        b2DistanceProxy shape;
        // Circles and polygons have a single child, at index 0.
        shape.Set(fixture.GetShape(), 0);
        b2DistanceInput input;
        input.proxyA = shape;
        input.proxyB = _pointProxy;
        input.transformA = fixture.GetBody()->GetTransform();
        // The point is already in world coordinates, whereas the fixture's shape needs its body's
        // transform.
        input.transformB.SetIdentity();
        // Takes the shapes' radii off the result: a point 3 from the centre of a circle of radius
        // 1 is 2 away. Polygons have a thin skin in Box2D, so a point just outside one can also
        // come out at 0.
        input.useRadii = true;
        b2SimplexCache cache;
        // The cache is read as well as written; a count of 0 says there is no earlier result to
        // start from.
        cache.count = 0;
        b2DistanceOutput output;
        b2Distance(&output, &cache, &input);
        return output.distance;
    }

    b2Vec2 _point;
    float _best;
    int _mask;
    b2CircleShape _pointShape;
    b2DistanceProxy _pointProxy;
};

// A tiny box for the broad phase, which takes boxes and not points. The margin does not make the
// hit test looser, since TestPoint decides.
b2AABB AroundPoint(b2Vec2 point) {
    b2AABB box;
    const b2Vec2 margin(b2_linearSlop, b2_linearSlop);
    box.lowerBound = point - margin;
    box.upperBound = point + margin;
    return box;
}
} // namespace

Collider2D* Physics2D::OverlapPoint(glm::vec2 point, int layerMask) {
    SyncTransforms();
    PointQuery query(ToB2(point), layerMask, nullptr);
    _world->world.QueryAABB(&query, AroundPoint(ToB2(point)));
    return query.first;
}

Collider2D* Physics2D::NearestWithin(glm::vec2 point, float radius, int layerMask) {
    // Written as a negation so that NaN is turned away along with negative radii. Radius 0 is
    // allowed.
    if (!(radius >= 0)) return nullptr;
    SyncTransforms();
    NearestQuery query(ToB2(point), radius, layerMask);
    b2AABB box;
    // This square also covers corners farther away than the radius; NearestQuery drops those by
    // their true distance.
    box.lowerBound = ToB2(point - glm::vec2(radius + b2_linearSlop));
    box.upperBound = ToB2(point + glm::vec2(radius + b2_linearSlop));
    _world->world.QueryAABB(&query, box);
    return query.nearest;
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(glm::vec2 point, int layerMask) {
    SyncTransforms();
    std::vector<Collider2D*> found;
    PointQuery query(ToB2(point), layerMask, &found);
    _world->world.QueryAABB(&query, AroundPoint(ToB2(point)));
    return found;
}

// --- Collider2D ---

Collider2D::Collider2D() = default;

Collider2D::~Collider2D() { Leave(); }

void Collider2D::SetOffset(glm::vec2 offset) {
    _offset = offset;
    ShapeChanged();
}

bool Collider2D::InWorld() const { return _body && _body->body; }

// The stored position and angle match the new body's defaults, the origin and 0, so Sync moves it
// if the object stands elsewhere. The dirty flag is needed because a new body has no fixtures,
// even if the collider had some before it was disabled.
void Collider2D::OnEnable() {
    if (InWorld()) return;
    Physics2D& physics = Engine().Physics2D();
    if (!_body) _body = std::make_unique<Body>();
    _body->physics = &physics;
    b2BodyDef definition;
    definition.type = b2_staticBody;
    definition.userData.pointer = reinterpret_cast<uintptr_t>(this);
    _body->body = physics._world->world.CreateBody(&definition);
    _body->position = {};
    _body->angle = 0;
    _shapeDirty = true;
    physics._colliders.push_back(this);
    Sync();
}

void Collider2D::OnDisable() { Leave(); }

// May be called repeatedly, as by OnDisable and then the destructor: later calls stop at the first
// line. Destroying the body destroys its fixtures with it.
void Collider2D::Leave() {
    if (!InWorld()) return;
    Physics2D& physics = *_body->physics;
    physics._world->world.DestroyBody(_body->body);
    _body->body = nullptr;
    std::erase(physics._colliders, this);
}

// Splits the object's matrix into a rigid part for the body and a remainder for the fixtures.
// Moving a body is cheap and rebuilding fixtures is not, so plain movement and turning about z
// should leave the remainder alone.
void Collider2D::Sync() {
    if (!InWorld()) return;
    const glm::mat4 world = Transform().LocalToWorld();
    const glm::vec2 position(world[3]);
    const glm::vec2 xAxis(world[0]), yAxis(world[1]);
    // The body turns with the object's local x axis as seen from the viewer; whatever else the matrix does
    // (scale, mirroring, shear, a tilt out of the plane) goes into the fixtures' shape.
    float angle = 0;
    // An object turned edge-on has an x axis with no length in the plane, and then the y axis
    // gives the angle. If both vanish the angle stays 0.
    if (glm::dot(xAxis, xAxis) > 1e-12f)
        angle = std::atan2(xAxis.y, xAxis.x);
    else if (glm::dot(yAxis, yAxis) > 1e-12f)
        angle = std::atan2(-yAxis.x, yAxis.y);
    // Undoing the turn leaves the rest. Scale (2, 3) turned by 90 degrees has axes (0, 2) and (-3,
    // 0); turned back they are (2, 0) and (0, 3), the same as without the turn.
    const glm::mat2 shapeMatrix = Rotation2D(-angle) * glm::mat2(xAxis, yAxis);

    Body& body = *_body;
    bool changed = _shapeDirty;
    // The tolerance absorbs rounding from the turn back. The comparison is with the matrix the
    // fixtures were built from, so slow drift adds up until it triggers a rebuild.
    for (int column = 0; column < 2 && !changed; ++column)
        changed = glm::any(
            glm::greaterThan(glm::abs(shapeMatrix[column] - body.shapeMatrix[column]), glm::vec2(1e-6f)));
    if (changed) RebuildFixtures(shapeMatrix);
    if (position != body.position || angle != body.angle) {
        body.body->SetTransform(ToB2(position), angle);
        body.position = position;
        body.angle = angle;
    }
}

void Collider2D::RebuildFixtures(const glm::mat2& shapeMatrix) {
    b2Body& body = *_body->body;
    while (b2Fixture* fixture = body.GetFixtureList()) body.DestroyFixture(fixture);
    // Recorded even if no fixture results below, so a shape that vanishes at this scale is not
    // retried on each Sync.
    _body->shapeMatrix = shapeMatrix;
    _shapeDirty = false;

    Shape shape;
    DescribeShape(shape);
    b2FixtureDef definition;
    definition.userData.pointer = reinterpret_cast<uintptr_t>(this);
    definition.density = 1.f;
    if (shape.circleRadius > 0) {
        b2CircleShape circle;
        // The offset is added before the matrix, so it scales and shears with the object: offset
        // (1, 0) at scale 2 puts the centre at (2, 0).
        circle.m_p = ToB2(shapeMatrix * (shape.circleCentre + _offset));
        // The column lengths are the scales along the two local axes: radius 0.5 under scale (2,
        // 3) becomes 1.5.
        const float scale = std::max(glm::length(shapeMatrix[0]), glm::length(shapeMatrix[1]));
        circle.m_radius = shape.circleRadius * scale;
        if (circle.m_radius > b2_epsilon) {
            // CreateFixture clones the shape, so a local variable is enough here and for the
            // polygons below.
            definition.shape = &circle;
            body.CreateFixture(&definition);
        }
    }
    std::vector<b2Vec2> corners;
    for (const auto& piece : shape.pieces) {
        corners.clear();
        for (glm::vec2 corner : piece) corners.push_back(ToB2(shapeMatrix * (corner + _offset)));
        b2PolygonShape polygon;
        if (!MakePolygon(corners, polygon)) continue;
        definition.shape = &polygon;
        body.CreateFixture(&definition);
    }
}

// Tests this collider's own fixtures directly, without the broad phase or a layer mask, and syncs
// no other collider.
bool Collider2D::OverlapPoint(glm::vec2 point) {
    if (!InWorld() || IsDestroyed()) return false;
    Sync();
    for (const b2Fixture* fixture = _body->body->GetFixtureList(); fixture; fixture = fixture->GetNext())
        if (fixture->TestPoint(ToB2(point))) return true;
    return false;
}

void Collider2D::WriteState(nlohmann::json& state) const {
    Component::WriteState(state);
    state["offset"] = {_offset.x, _offset.y};
}

// --- the shapes ---

void BoxCollider2D::DescribeShape(Shape& shape) const {
    // Size (2, 1) gives corners at x = -1 and 1 and y = -0.5 and 0.5. A box without area is left
    // for MakePolygon to drop.
    const glm::vec2 half = _size * 0.5f;
    shape.pieces.push_back({{-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}});
}

void BoxCollider2D::WriteState(nlohmann::json& state) const {
    Collider2D::WriteState(state);
    state["size"] = {_size.x, _size.y};
}

// Radius 0 reads as no circle in RebuildFixtures, so such a collider stays in the world without a
// fixture.
void CircleCollider2D::DescribeShape(Shape& shape) const { shape.circleRadius = _radius; }

void CircleCollider2D::WriteState(nlohmann::json& state) const {
    Collider2D::WriteState(state);
    state["radius"] = _radius;
}

// The split runs before any member is assigned, so an Error from it leaves the old outline and
// pieces together. Splitting here also means that rebuilds reuse the stored pieces.
void PolygonCollider2D::SetPoints(std::vector<glm::vec2> points) {
    std::vector<std::vector<glm::vec2>> pieces;
    if (!points.empty()) pieces = SplitIntoConvexPieces(points, b2_maxPolygonVertices);
    _points = std::move(points);
    _pieces = std::move(pieces);
    ShapeChanged();
}

void PolygonCollider2D::DescribeShape(Shape& shape) const { shape.pieces = _pieces; }

void PolygonCollider2D::WriteState(nlohmann::json& state) const {
    Collider2D::WriteState(state);
    // Set to an array first, so an empty outline is written as [] and not as null. The outline is
    // written, not its pieces.
    nlohmann::json& points = state["points"] = nlohmann::json::array();
    for (glm::vec2 point : _points) points.push_back({point.x, point.y});
}

// --- content ---

void RegisterPhysics2DComponents(ComponentRegistry& registry) {
    // Shared by the three colliders. It starts from the current offset and calls the setter if the
    // field was read, so leaving the field out keeps the default.
    auto readOffset = [](Collider2D& collider, FieldReader& fields) {
        glm::vec2 offset = collider.Offset();
        if (fields.Read("offset", offset)) collider.SetOffset(offset);
    };
    registry.Register<BoxCollider2D>("BoxCollider2D", [readOffset](BoxCollider2D& box, FieldReader& fields) {
        glm::vec2 size = box.Size();
        if (fields.Read("size", size)) {
            if (size.x < 0 || size.y < 0) fields.Fail("size", "a box cannot be smaller than nothing");
            box.SetSize(size);
        }
        readOffset(box, fields);
    });
    registry.Register<CircleCollider2D>(
        "CircleCollider2D", [readOffset](CircleCollider2D& circle, FieldReader& fields) {
            float radius = circle.Radius();
            if (fields.Read("radius", radius)) {
                // The negated test also catches NaN.
                if (!(radius >= 0)) fields.Fail("radius", "a circle cannot be smaller than nothing");
                circle.SetRadius(radius);
            }
            readOffset(circle, fields);
        });
    registry.Register<PolygonCollider2D>("PolygonCollider2D",
                                         [readOffset](PolygonCollider2D& polygon, FieldReader& fields) {
                                             std::vector<glm::vec2> points;
                                             if (fields.Read("points", points)) {
                                                 // An outline that cannot be split is reported
                                                 // against its content field, with the splitter's own
                                                 // message.
                                                 try {
                                                     polygon.SetPoints(std::move(points));
                                                 } catch (const Error& error) {
                                                     fields.Fail("points", error.what());
                                                 }
                                             }
                                             readOffset(polygon, fields);
                                         });
}

} // namespace platform
