#include "platform/Rigidbody2D.h"

#include "platform/ComponentRegistry.h"
#include "platform/Dynamics.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "platform/Physics2D.h"
#include "platform/ShapeRenderer.h"
#include "platform/Transform.h"

#include <algorithm>
#include <box2d/box2d.h>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

namespace platform {

namespace {
// Box2D lets a body cover at most 2 of its units in one step (100 a second at 50 steps), which would cap
// a launched rocket far below its speed. Bodies carry no shapes, so they live on a smaller scale than the
// game's units: a power of two keeps every position and velocity exact both ways, so nothing slower than
// the old cap moves any differently.
constexpr float BoxUnitsPerUnit = 0.25f;

b2Vec2 ToBox(glm::vec2 v) { return {v.x * BoxUnitsPerUnit, v.y * BoxUnitsPerUnit}; }
glm::vec2 FromBox(b2Vec2 v) { return {v.x / BoxUnitsPerUnit, v.y / BoxUnitsPerUnit}; }

// Closer than this, the object is taken to be where the body last put it.
constexpr float PlaceTolerance = 1e-5f;

// How fast a solid piece's spin dies away, per second.
constexpr float SolidSpinDamping = 1.5f;

// The object's place in the plane: its world x and y, and the turn of its x axis as the viewer sees it.
struct PlanePlace {
    glm::vec2 position{0.f};
    float angle = 0;
};

PlanePlace PlaceOf(const Transform& transform) {
    const glm::vec3 xAxis = transform.Rotation() * glm::vec3(1, 0, 0);
    const glm::vec3 position = transform.Position();
    return {{position.x, position.y}, std::atan2(xAxis.y, xAxis.x)};
}

// A body without shapes has no mass in Box2D, so gravity would not pull it: it gets a unit mass (and spin
// inertia) of its own. Box2D resets this whenever the type changes. A solid body's mass comes from its
// shape, which is made to weigh 1 as well.
void GiveMass(b2Body& body) {
    if (body.GetType() != b2_dynamicBody || body.GetFixtureList()) return;
    b2MassData mass;
    mass.mass = 1;
    mass.center = {0, 0};
    mass.I = 1;
    body.SetMassData(&mass);
}

bool SamePlace(const PlanePlace& a, const PlanePlace& b) {
    if (glm::any(glm::greaterThan(glm::abs(a.position - b.position), glm::vec2(PlaceTolerance))))
        return false;
    return std::abs(std::remainder(a.angle - b.angle, 2 * glm::pi<float>())) <= PlaceTolerance;
}
} // namespace

struct Rigidbody2D::Body {
    b2World* world = nullptr;
    platform::Dynamics* dynamics = nullptr;
    b2Body* body = nullptr;
    PlanePlace placed; // where the object was when the body last took or gave its place
    float angleBeforeSteps = 0;
};

Rigidbody2D::Rigidbody2D() = default;

Rigidbody2D::~Rigidbody2D() { Leave(); }

bool Rigidbody2D::InWorld() const { return _body && _body->body; }

glm::vec2 Rigidbody2D::Velocity() const {
    if (!InWorld() || _isKinematic) return _velocity;
    return FromBox(_body->body->GetLinearVelocity());
}

void Rigidbody2D::SetVelocity(glm::vec2 velocity) {
    _velocity = velocity;
    if (InWorld() && !_isKinematic) _body->body->SetLinearVelocity(ToBox(velocity));
}

float Rigidbody2D::AngularVelocity() const {
    if (!InWorld() || _isKinematic) return _angularVelocity;
    return glm::degrees(_body->body->GetAngularVelocity());
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    _angularVelocity = degreesPerSecond;
    if (InWorld() && !_isKinematic) _body->body->SetAngularVelocity(glm::radians(degreesPerSecond));
}

void Rigidbody2D::SetGravityScale(float scale) {
    _gravityScale = scale;
    // The world's gravity is in the game's units: on the bodies' scale it pulls that much less.
    if (InWorld()) _body->body->SetGravityScale(scale * BoxUnitsPerUnit);
}

void Rigidbody2D::SetIsKinematic(bool kinematic) {
    if (kinematic == _isKinematic) return;
    if (!InWorld()) {
        _isKinematic = kinematic;
        return;
    }
    b2Body& body = *_body->body;
    if (kinematic) {
        // Kept, not applied: a kinematic body only goes where its object is put.
        _velocity = Velocity();
        _angularVelocity = AngularVelocity();
        _isKinematic = true;
        body.SetType(b2_kinematicBody);
        body.SetLinearVelocity({0, 0});
        body.SetAngularVelocity(0);
    } else {
        _isKinematic = false;
        const PlanePlace place = PlaceOf(Transform());
        body.SetType(b2_dynamicBody);
        GiveMass(body);
        body.SetTransform(ToBox(place.position), place.angle);
        _body->placed = place;
        body.SetLinearVelocity(ToBox(_velocity));
        body.SetAngularVelocity(glm::radians(_angularVelocity));
        body.SetAwake(true);
    }
}

void Rigidbody2D::OnEnable() {
    if (!_body) _body = std::make_unique<Body>();
    b2World& world = Engine().Physics2D().BoxWorld();
    const PlanePlace place = PlaceOf(Transform());
    b2BodyDef definition;
    definition.type = _isKinematic ? b2_kinematicBody : b2_dynamicBody;
    definition.position = ToBox(place.position);
    definition.angle = place.angle;
    definition.gravityScale = _gravityScale * BoxUnitsPerUnit;
    definition.allowSleep = false;
    // A solid piece tumbling on the bench settles instead of rolling on its corners for ever.
    if (_solid) definition.angularDamping = SolidSpinDamping;
    if (!_isKinematic) {
        definition.linearVelocity = ToBox(_velocity);
        definition.angularVelocity = glm::radians(_angularVelocity);
    }
    _body->world = &world;
    _body->dynamics = &Engine().Dynamics();
    _body->body = world.CreateBody(&definition);
    _body->placed = place;
    if (_solid) AddSolidShape();
    GiveMass(*_body->body);
    _body->dynamics->Bodies2D().Add(*this);
}

void Rigidbody2D::AddSolidShape() {
    const ShapeRenderer* look = GetComponent<ShapeRenderer>();
    if (!look) return;
    const glm::vec3 scale = glm::abs(Transform().LossyScale());
    const glm::vec2 low = look->BoundsMin() * glm::vec2(scale);
    const glm::vec2 high = look->BoundsMax() * glm::vec2(scale);
    // Box2D rounds every box off by its skin; the box is that much smaller so the piece lies on the
    // ground where it is drawn.
    const glm::vec2 half = glm::max((high - low) * 0.5f * BoxUnitsPerUnit - glm::vec2(b2_polygonRadius),
                                    glm::vec2(b2_linearSlop));
    const glm::vec2 centre = (low + high) * 0.5f * BoxUnitsPerUnit;
    b2PolygonShape box;
    box.SetAsBox(half.x, half.y, {centre.x, centre.y}, 0);
    b2FixtureDef fixture;
    fixture.shape = &box;
    fixture.density = 1 / (4 * half.x * half.y);
    fixture.friction = _friction;
    fixture.restitution = _bounciness;
    fixture.filter.categoryBits = SolidCategory;
    fixture.filter.maskBits = GroundCategory;
    _body->body->CreateFixture(&fixture);
}

bool Rigidbody2D::OnGround() const {
    if (!InWorld()) return false;
    for (const b2ContactEdge* edge = _body->body->GetContactList(); edge; edge = edge->next)
        if (edge->contact->IsTouching()) return true;
    return false;
}

void Rigidbody2D::OnDisable() { Leave(); }

void Rigidbody2D::Leave() {
    if (!InWorld()) return;
    // The body's motion is kept for when it comes back.
    _velocity = Velocity();
    _angularVelocity = AngularVelocity();
    _body->world->DestroyBody(_body->body);
    _body->body = nullptr;
    _body->dynamics->Bodies2D().Remove(*this);
}

void Rigidbody2D::BeforeSteps() {
    if (!InWorld()) return;
    b2Body& body = *_body->body;
    const PlanePlace place = PlaceOf(Transform());
    if (_isKinematic || !SamePlace(place, _body->placed)) {
        body.SetTransform(ToBox(place.position), place.angle);
        _body->placed = place;
    }
    _body->angleBeforeSteps = body.GetAngle();
}

void Rigidbody2D::AfterSteps() {
    if (!InWorld() || _isKinematic) return;
    const b2Body& body = *_body->body;
    platform::Transform& transform = Transform();
    const glm::vec3 position = transform.Position();
    const glm::vec2 moved = FromBox(body.GetPosition());
    transform.SetPosition({moved.x, moved.y, position.z});
    const float turn = body.GetAngle() - _body->angleBeforeSteps;
    if (turn != 0) transform.SetRotation(glm::angleAxis(turn, glm::vec3(0, 0, 1)) * transform.Rotation());
    // Measured back from the object, so that rounding in its parents does not read as a move by code.
    _body->placed = PlaceOf(transform);
}

void Rigidbody2D::WriteState(nlohmann::json& state) const {
    Component::WriteState(state);
    const glm::vec2 velocity = Velocity();
    state["velocity"] = {velocity.x, velocity.y};
    state["angularVelocity"] = AngularVelocity();
    state["isKinematic"] = _isKinematic;
    state["gravityScale"] = _gravityScale;
    if (_solid) state["onGround"] = OnGround();
}

void Rigidbody2D::Register(ComponentRegistry& registry) {
    registry.Register<Rigidbody2D>("Rigidbody2D", [](Rigidbody2D& body, FieldReader& fields) {
        fields.Read("isKinematic", body._isKinematic);
        fields.Read("gravityScale", body._gravityScale);
        fields.Read("velocity", body._velocity);
        fields.Read("angularVelocity", body._angularVelocity);
        fields.Read("solid", body._solid);
        fields.Read("bounciness", body._bounciness);
        if (!(body._bounciness >= 0 && body._bounciness <= 1))
            fields.Fail("bounciness", "must lie in [0, 1]");
        fields.Read("friction", body._friction);
        if (!(body._friction >= 0)) fields.Fail("friction", "must not be below 0");
    });
}

// --- Ground2D ---

struct Ground2D::Body {
    b2World* world = nullptr;
    b2Body* body = nullptr;
};

Ground2D::Ground2D() = default;
Ground2D::~Ground2D() { Leave(); }

float Ground2D::Top() const {
    const glm::vec3 scale = glm::abs(Transform().LossyScale());
    return Transform().TransformPoint(glm::vec3(_offset, 0)).y + _size.y * 0.5f * scale.y;
}

void Ground2D::OnEnable() {
    if (!_body) _body = std::make_unique<Body>();
    b2World& world = Engine().Physics2D().BoxWorld();
    const PlanePlace place = PlaceOf(Transform());
    const glm::vec3 scale = glm::abs(Transform().LossyScale());
    b2BodyDef definition;
    definition.type = b2_staticBody;
    definition.position = ToBox(place.position);
    definition.angle = place.angle;
    _body->world = &world;
    _body->body = world.CreateBody(&definition);
    // Lowered by its skin (Box2D rounds every box off by it), so that what lands lies on the top as drawn.
    const glm::vec2 half = _size * glm::vec2(scale) * 0.5f * BoxUnitsPerUnit;
    const glm::vec2 centre = _offset * glm::vec2(scale) * BoxUnitsPerUnit - glm::vec2(0, b2_polygonRadius);
    b2PolygonShape box;
    box.SetAsBox(std::max(half.x, b2_linearSlop), std::max(half.y, b2_linearSlop), {centre.x, centre.y}, 0);
    b2FixtureDef fixture;
    fixture.shape = &box;
    fixture.friction = _friction;
    fixture.filter.categoryBits = Rigidbody2D::GroundCategory;
    fixture.filter.maskBits = Rigidbody2D::SolidCategory;
    _body->body->CreateFixture(&fixture);
}

void Ground2D::OnDisable() { Leave(); }

void Ground2D::Leave() {
    if (!_body || !_body->body) return;
    _body->world->DestroyBody(_body->body);
    _body->body = nullptr;
}

void Ground2D::Register(ComponentRegistry& registry) {
    registry.Register<Ground2D>("Ground2D", [](Ground2D& ground, FieldReader& fields) {
        fields.Read("size", ground._size);
        if (!(ground._size.x > 0 && ground._size.y > 0)) fields.Fail("size", "must be above 0 both ways");
        fields.Read("offset", ground._offset);
        fields.Read("friction", ground._friction);
        if (!(ground._friction >= 0)) fields.Fail("friction", "must not be below 0");
    });
}

} // namespace platform
