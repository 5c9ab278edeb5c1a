/*
 * Builds a belt and its chain of links from templates, then feeds them in step. Enabling the belt
 * leads through Reload to Rebuild, which replaces both chains, sorts them by height and sets the
 * round count. TakeBullet lowers that count and uses the result as the index into both lists, so
 * their opposite sort orders and the count must stay matched. The loader at the end checks the
 * templates against the same assumptions before a belt is used.
 */
#include "gun/BulletBelt.h"

#include "app/Follower.h"
#include "core/CommonExtension.h"
#include "gun/Bullet.h"
#include "gun/M249BulletBeltContent.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Error.h"
#include "platform/FieldReader.h"
#include "platform/Renderer.h"
#include "platform/Rigidbody2D.h"
#include "platform/SceneObject.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

namespace {

// The cartridges (or links) of a chain that are shown, in the order they hang.
std::vector<platform::Ref<Bullet>> Chain(M249BulletBeltContent& content, bool highestFirst) {
    std::vector<Bullet*> found = content.Object().GetComponentsInChildren<Bullet>();
    // Sorted by world height, not by place in the hierarchy; the stable sort keeps cartridges of
    // equal height in the order they were found.
    std::stable_sort(found.begin(), found.end(), [highestFirst](const Bullet* a, const Bullet* b) {
        const float ya = a->Transform().Position().y;
        const float yb = b->Transform().Position().y;
        return highestFirst ? ya > yb : ya < yb;
    });
    return {found.begin(), found.end()};
}

float Uniform(float low, float high) {
    // An empty or reversed range gives its low end, since the distribution needs low <= high.
    if (!(high > low)) return low;
    return std::uniform_real_distribution<float>(low, high)(CommonExtension::Generator());
}

// The reference is taken by value so that it lives in the coroutine across the wait, and it is
// tested afterwards because the object may be gone by then.
platform::Routine DestroyLater(platform::Ref<platform::SceneObject> object, float seconds) {
    co_await platform::Seconds{seconds};
    if (object) object->Engine().Destroy(*object);
}

} // namespace

BulletBelt::BulletBelt() = default;
BulletBelt::~BulletBelt() = default;

// Counts the rounds already fed: a belt of 100 with 97 left gives 3, a new belt 0.
int BulletBelt::MaxReloadableBullet() const { return static_cast<int>(_bullets.size()) - CurrentBullets(); }

// Each activation builds a full belt, so a partly used one does not survive being switched off and
// on.
void BulletBelt::OnEnable() { Reload(-1); }

void BulletBelt::Reload(int bulletsCount) {
    // Thrown before anything is touched, so the current belt stays as it was.
    if (bulletsCount >= 0) throw platform::Error("Not implemented: a belt is only ever changed whole");
    Rebuild();
}

M249BulletBeltContent& BulletBelt::Build(const platform::ObjectTemplate& chain, platform::SceneObject& parent,
                                         platform::SceneObject* target) {
    platform::SceneObject& built = Engine().Instantiate(chain, &parent);
    auto* content = built.GetComponent<M249BulletBeltContent>();
    if (!content) {
        // The instance already hangs under the parent, so it is removed before the error leaves.
        Engine().Destroy(built);
        throw platform::Error("The belt's chain has no M249BulletBeltContent");
    }
    if (Follower* follower = content->FirstBulletFollower()) {
        follower->SetTarget(target);
        follower->Follow(); // in place before anyone measures it
    }
    return *content;
}

void BulletBelt::Rebuild() {
    // Both references are empty on the first build; later the old chains go before the new ones
    // are made.
    if (_content) Engine().Destroy(_content->Object());
    if (_linkContent) Engine().Destroy(_linkContent->Object());
    if (!_linkHolder) throw platform::Error("The belt has no _linkHolder");
    M249BulletBeltContent& content = Build(_contentPrefab, Object(), _firstBulletTarget.Get());
    M249BulletBeltContent& links = Build(_linkPrefab, *_linkHolder, _firtsLinkTarget.Get());
    _content = &content;
    _linkContent = &links;
    // Rounds run from the highest down and links from the lowest up, so one falling index takes
    // rounds from the bottom and links from the top. This has to follow Build, which has already
    // moved the chains into place.
    _bullets = Chain(content, true);
    _links = Chain(links, false);
    _spentLinks = 0;
    // Set directly rather than through the base's Reload; the loader has checked that the
    // template's rounds fit into MaxBullets.
    SetCurrentBullets(static_cast<int>(_bullets.size()));
}

bool BulletBelt::TakeBullet() {
    if (!BulletProvider::TakeBullet()) return false;
    // The base has already lowered the count, so it now equals the index of the fed round: with 5
    // rounds, the first feed gives 4, the last entry, and the final one gives 0.
    const auto fed = static_cast<std::size_t>(CurrentBullets());
    if (fed < _bullets.size() && _bullets[fed]) _bullets[fed]->Object().SetActive(false);
    // Links beyond the number of rounds are not reached: with 5 rounds and 6 links, link 5 stays
    // in the chain.
    if (fed < _links.size() && _links[fed]) DropLink(*_links[fed]);
    return true;
}

void BulletBelt::DropLink(::Bullet& link) {
    ++_spentLinks;
    if (auto* sprite = link.Object().GetComponentInChildren<platform::Renderer>(true))
        sprite->SetEnabled(true);
    platform::SceneObject& falling = link.Object();
    // Every link starts from the chute, wherever it hung in the chain.
    if (_firtsLinkTarget) falling.Transform().SetPosition(_firtsLinkTarget->Transform().Position());
    // It leaves the chain: a belt changed meanwhile takes the chain away, not the links already falling.
    falling.SetParent(nullptr, true);
    link.SetFront(true);
    // A link waits in the chain outside the physics world; it joins it as it falls.
    if (auto* physics = falling.GetComponent<platform::Rigidbody2D>()) physics->SetEnabled(true);
    // A link without a body is still shown and removed after its lifetime; it just gets no throw.
    if (IRigid2D* body = link.Rigid()) {
        body->SetIsKinematic(false);
        // The absolute value keeps low below high for negative parts. A throw of (0.5, -1) has a
        // spread of (0.1, 0.2), giving x from 0.4 to 0.6 and y from -1.2 to -0.8; with a signed
        // spread, y would be stuck at -0.8.
        const glm::vec2 spread = glm::abs(_linkThrowVelocity) * 0.2f;
        body->SetVelocity({Uniform(_linkThrowVelocity.x - spread.x, _linkThrowVelocity.x + spread.x),
                           Uniform(_linkThrowVelocity.y - spread.y, _linkThrowVelocity.y + spread.y)});
        // The range may be given in either order.
        body->SetAngularVelocity(Uniform(std::min(_linkAngSpeedRange.x, _linkAngSpeedRange.y),
                                         std::max(_linkAngSpeedRange.x, _linkAngSpeedRange.y)));
    }
    // The link runs its own removal, because the belt may be rebuilt while it falls.
    link.StartRoutine(DestroyLater(platform::Ref<platform::SceneObject>(falling), _linkLifetime));
}

void BulletBelt::WriteState(nlohmann::json& state) const {
    BulletProvider::WriteState(state);
    state["MaxReloadableBullet"] = MaxReloadableBullet();
    state["SpentLinks"] = _spentLinks;
}

namespace {

// The shown cartridges or links of a chain template, checked when the gun loads (the template is built
// aside then, never active in a scene: what counts is that it and its parents are switched on).
std::vector<Bullet*> Shown(platform::SceneObject& root) {
    std::vector<Bullet*> shown;
    for (Bullet* bullet : root.GetComponentsInChildren<Bullet>(true)) {
        bool on = true;
        // Walks from the cartridge up to and including the root; one switched-off parent on the
        // way is enough to leave the cartridge out.
        for (const platform::SceneObject* at = &bullet->Object(); at && on;
             at = at == &root ? nullptr : at->Parent())
            on = at->ActiveSelf();
        if (on) shown.push_back(bullet);
    }
    return shown;
}

int CountShown(platform::SceneObject& root) { return static_cast<int>(Shown(root).size()); }

// An empty result means the chain passed.
std::string CheckChain(platform::SceneObject& root, const char* what) {
    if (!root.GetComponent<M249BulletBeltContent>()) return "the chain has no M249BulletBeltContent";
    if (CountShown(root) == 0) return std::string("the chain holds no ") + what;
    return "";
}

} // namespace

void BulletBelt::Register(platform::ComponentRegistry& registry) {
    registry.Register<BulletBelt>("BulletBelt", [](BulletBelt& belt, platform::FieldReader& fields) {
        // Comes first because the cartridge check below compares against MaxBullets.
        belt.LoadFields(fields);
        fields.Require("_contentPrefab", belt._contentPrefab);
        // Filled by the cartridge check and read by the link check, so the two must stay in this
        // order.
        int rounds = 0;
        fields.CheckTemplateBuilds("_contentPrefab", belt._contentPrefab,
                                   [&belt, &rounds](platform::SceneObject& root) -> std::string {
                                       std::string problem = CheckChain(root, "cartridges");
                                       if (!problem.empty()) return problem;
                                       rounds = CountShown(root);
                                       if (rounds > belt.MaxBullets())
                                           return "the belt holds " + std::to_string(rounds) +
                                                  " rounds, more than _maxBullets";
                                       return "";
                                   });
        fields.Require("_linkPrefab", belt._linkPrefab);
        fields.CheckTemplateBuilds(
            "_linkPrefab", belt._linkPrefab, [&rounds](platform::SceneObject& root) -> std::string {
                std::string problem = CheckChain(root, "links");
                if (!problem.empty()) return problem;
                // Every round fed shows one link.
                const int links = CountShown(root);
                // Spare links are accepted, but too few would leave the first rounds fed without
                // one, as feeding starts at the highest index.
                if (links < rounds)
                    return "the chain has " + std::to_string(links) + " links for " + std::to_string(rounds) +
                           " rounds";
                // DropLink makes a link visible through its renderer, so each shown link needs
                // one.
                for (Bullet* link : Shown(root))
                    if (!link->Object().GetComponentInChildren<platform::Renderer>(true))
                        return "a link has nothing to show";
                return "";
            });
        fields.Require("_firstBulletTarget", belt._firstBulletTarget);
        fields.Require("_firtsLinkTarget", belt._firtsLinkTarget);
        fields.Require("_linkHolder", belt._linkHolder);
        fields.Read("_linkThrowVelocity", belt._linkThrowVelocity);
        fields.Read("_linkAngSpeedRange", belt._linkAngSpeedRange);
        fields.Read("_linkLifetime", belt._linkLifetime);
        // A link that never goes would fall for good.
        if (!(belt._linkLifetime > 0)) fields.Fail("_linkLifetime", "must be above 0");
    });
}
