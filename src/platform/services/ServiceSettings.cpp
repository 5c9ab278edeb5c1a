/*
 * Reads the services' settings from JSON strictly: an unknown name, a wrong kind or a value out of
 * range throws instead of falling back to a default. Parse starts from the defaults and wraps each
 * section present in a Section, whose readers overwrite a setting only when its field is there and
 * note the name as known. Done, called last, rejects the names left over. The parsers for ad fill
 * and consent status throw a plain Error, to which Section adds the file and the field's place.
 */
#include "platform/services/ServiceSettings.h"

#include "platform/Error.h"

#include <charconv>
#include <functional>
#include <initializer_list>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

namespace platform {

AdFill AdFill::Parse(std::string_view text) {
    if (text == "always") return {Kind::Always, 0};
    if (text == "never") return {Kind::Never, 0};
    constexpr std::string_view after = "after:";
    if (text.starts_with(after)) {
        const std::string number(text.substr(after.size()));
        double seconds = -1;
        const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), seconds);
        // The whole rest of the text must be the number: "after:2.5" gives 2.5 seconds, while
        // "after:5s" stops at the "s" and "after:-1" is below zero, so both end in the error
        // below.
        if (error == std::errc() && end == number.data() + number.size() && seconds >= 0)
            return {Kind::After, seconds};
    }
    throw Error("expected always, never or after:SECONDS, not '" + std::string(text) + "'");
}

ConsentBehaviour ConsentServiceSettings::ParseStatus(std::string_view text) {
    static const std::map<std::string_view, ConsentBehaviour> names{
        {"obtained", ConsentBehaviour::Obtained},
        {"required", ConsentBehaviour::Required},
        {"unknown", ConsentBehaviour::Unknown},
        {"not-required", ConsentBehaviour::NotRequired},
        {"failing", ConsentBehaviour::Failing}};
    // The match is exact, case included: "Required" is refused.
    if (const auto found = names.find(text); found != names.end()) return found->second;
    throw Error("expected obtained, required, unknown, not-required or failing, not '" + std::string(text) +
                "'");
}

namespace {
// One section of the file: every field it names must be known, and of the right kind.
class Section {
public:
    Section(const nlohmann::json& json, const std::string& file, std::string pointer)
        : _json(json),
          _file(file),
          _pointer(std::move(pointer)) {
        // Checked first because the readers look fields up by name. The empty key makes the error
        // point at the section itself.
        if (!_json.is_object()) Fail("", "expected an object");
    }
    // Fails on the first field no one asked for (a typo must not pass silently).
    void Done() const {
        // Call this after all the readers of a section: a field is known only once a reader has
        // asked for it, so one read later would be reported here.
        for (const auto& [key, value] : _json.items())
            if (!_read.contains(key)) Fail(key, "unknown field");
    }

    // Leaves out untouched when the field is absent. The minimum itself is accepted, so by default
    // 0 passes and -0.5 fails.
    void Number(const char* key, double& out, double minimum = 0) {
        if (!Has(key)) return;
        if (!_json[key].is_number() || _json[key].get<double>() < minimum)
            Fail(key, "expected a number of at least " + std::to_string(minimum));
        out = _json[key].get<double>();
    }
    void Count(const char* key, std::size_t& out) {
        if (!Has(key)) return;
        // Compared as a signed number before the conversion below, where -1 would turn into a huge
        // count. A value written as 2.0 is refused too, as it is stored as a floating-point
        // number.
        if (!_json[key].is_number_integer() || _json[key].get<long long>() < 1)
            Fail(key, "expected a whole number of at least 1");
        out = _json[key].get<std::size_t>();
    }
    void Flag(const char* key, bool& out) {
        if (!Has(key)) return;
        if (!_json[key].is_boolean()) Fail(key, "expected true or false");
        out = _json[key].get<bool>();
    }
    void Text(const char* key, std::string& out) {
        if (!Has(key)) return;
        if (!_json[key].is_string()) Fail(key, "expected text");
        out = _json[key].get<std::string>();
    }
    void Size(const char* key, glm::vec2& out) {
        if (!Has(key)) return;
        const auto& value = _json[key];
        // The order matters: the kind and length are settled before the elements are touched.
        // [320, 50] passes, while [320] and [320, 0] fail.
        if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number() ||
            value[0].get<double>() < 1 || value[1].get<double>() < 1)
            Fail(key, "expected [width, height] in pixels");
        out = {value[0].get<float>(), value[1].get<float>()};
    }
    template <class T>
    void Parsed(const char* key, T& out, const std::function<T(std::string_view)>& parse) {
        std::string text;
        Text(key, text);
        // Text has already refused a value of the wrong kind. An absent field returns here, before
        // parse runs, and out keeps its default.
        if (!Has(key)) return;
        try {
            out = parse(text);
        } catch (const ContentError&) {
            // A ContentError already names its place and passes unchanged; another Error gets this
            // field's place below.
            throw;
        } catch (const Error& error) {
            Fail(key, error.what());
        }
    }
    [[noreturn]] void Fail(std::string_view key, const std::string& problem) const {
        // In the section "/adNetwork" the key "fill" gives "/adNetwork/fill"; an empty key gives
        // "/adNetwork".
        throw ContentError(_file, key.empty() ? _pointer : _pointer + "/" + std::string(key), problem);
    }

private:
    bool Has(const char* key) {
        // The name is noted even when the field is absent. That does no harm, since Done walks
        // only the fields the JSON has.
        _read.insert(key);
        return _json.contains(key);
    }

    // The JSON and the file name are held by reference, so both must outlive the Section.
    const nlohmann::json& _json;
    const std::string& _file;
    std::string _pointer;
    std::set<std::string> _read;
};

// The ad network and ad mediation sections share this field and its text form.
void ReadFill(Section& section, AdFill& fill) {
    section.Parsed<AdFill>("fill", fill, [](std::string_view text) { return AdFill::Parse(text); });
}
} // namespace

ServiceSettings ServiceSettings::Parse(const nlohmann::json& json, const std::string& file) {
    ServiceSettings settings;
    // Without this check an empty array would have no names to refuse and would pass as the
    // defaults.
    if (!json.is_object()) throw ContentError(file, "", "expected an object");
    // "game" is let through, but its content is neither read nor checked here. A new section must
    // be added to this list as well as read below.
    for (const auto& [key, value] : json.items())
        if (key != "adNetwork" && key != "adMediation" && key != "consent" && key != "notifications" &&
            key != "analytics" && key != "game")
            throw ContentError(file, "/" + key, "unknown section");
    // A section that is absent keeps all its defaults, and so does each field absent from a
    // section that is present.
    if (json.contains("adNetwork")) {
        Section ads(json["adNetwork"], file, "/adNetwork");
        // A reference into the result, so the readers below write straight into settings.
        AdNetworkSettings& out = settings.adNetwork;
        ads.Flag("online", out.online);
        ReadFill(ads, out.fill);
        ads.Number("loadSeconds", out.loadSeconds);
        ads.Number("initializeSeconds", out.initializeSeconds);
        ads.Flag("showFails", out.showFails);
        ads.Number("rewardedWatchSeconds", out.rewardedWatchSeconds);
        ads.Number("closeAfterSeconds", out.closeAfterSeconds);
        ads.Size("bannerSize", out.bannerSize);
        ads.Done();
    }
    if (json.contains("adMediation")) {
        Section mediation(json["adMediation"], file, "/adMediation");
        AdMediationSettings& out = settings.adMediation;
        ReadFill(mediation, out.fill);
        mediation.Number("loadSeconds", out.loadSeconds);
        mediation.Number("initializeSeconds", out.initializeSeconds);
        mediation.Number("rewardedWatchSeconds", out.rewardedWatchSeconds);
        mediation.Done();
    }
    if (json.contains("consent")) {
        Section consent(json["consent"], file, "/consent");
        consent.Parsed<ConsentBehaviour>("status", settings.consent.status,
                                         &ConsentServiceSettings::ParseStatus);
        consent.Number("answerSeconds", settings.consent.answerSeconds);
        consent.Done();
    }
    if (json.contains("notifications")) {
        Section notifications(json["notifications"], file, "/notifications");
        notifications.Text("appName", settings.notifications.appName);
        notifications.Count("maxEntries", settings.notifications.maxEntries);
        notifications.Done();
    }
    if (json.contains("analytics")) {
        Section analytics(json["analytics"], file, "/analytics");
        // At least 1 when given, as for the notifications' limit.
        analytics.Count("maxEntries", settings.analytics.maxEntries);
        analytics.Done();
    }
    // Reached only when every section has passed; an error throws before this, so a caller gets no
    // half-read settings.
    return settings;
}

} // namespace platform
