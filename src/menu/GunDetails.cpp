/*
 * Reads one gun entry of the catalogue into a GunDetails and rejects fields it does not know.
 * Parse wraps the entry in a Record, and each stat and the lock terms in a Record of their own, so
 * an error names the exact nested place. A Record remembers the keys it was asked for;
 * CheckAllRead compares them with the keys present, so it has to come after the last read.
 */
#include "menu/GunDetails.h"

#include "platform/Error.h"
#include "platform/FieldReader.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace {

using platform::ContentError;

// Reads one catalogue record's fields by name; a field of the wrong kind or one that nobody reads fails.
class Record {
public:
    // Keeps references to the record and the file name, so both must outlive it; only the pointer
    // is its own copy.
    Record(const nlohmann::json& record, const std::string& file, std::string pointer)
        : _record(record),
          _file(file),
          _pointer(std::move(pointer)) {
        if (!_record.is_object()) throw ContentError(_file, _pointer, "expected an object");
    }

    // The key is noted even when the field is absent. A null value counts as absent, so the
    // caller's default stays in place.
    const nlohmann::json* Field(const char* key) {
        _read.push_back(key);
        const auto found = _record.find(key);
        return found == _record.end() || found->is_null() ? nullptr : &*found;
    }

    void Read(const char* key, std::string& out) {
        if (const nlohmann::json* value = Field(key)) {
            if (!value->is_string()) Fail(key, "expected a string");
            out = value->get<std::string>();
        }
    }
    void Read(const char* key, bool& out) {
        if (const nlohmann::json* value = Field(key)) {
            if (!value->is_boolean()) Fail(key, "expected true or false");
            out = value->get<bool>();
        }
    }
    // The range test is made on the double, before the value is narrowed to float.
    void Read(const char* key, float& out) {
        if (const nlohmann::json* value = Field(key)) {
            if (!value->is_number() || !platform::FieldReader::InRange(value->get<double>()))
                Fail(key, "expected a number");
            out = value->get<float>();
        }
    }
    // The value is compared as a long long and capped at 1'000'000'000, which fits a 32-bit int,
    // before it is read as an int.
    void Read(const char* key, int& out, int minimum) {
        if (const nlohmann::json* value = Field(key)) {
            if (!value->is_number_integer() || value->get<long long>() < minimum ||
                value->get<long long>() > 1'000'000'000)
                Fail(key, "expected a whole number of at least " + std::to_string(minimum));
            out = value->get<int>();
        }
    }
    // The contains test must come first: operator[] on a const JSON object may not be used with a
    // missing key. An empty string passes as present.
    void Require(const char* key, std::string& out) {
        if (!_record.contains(key) || _record[key].is_null()) Fail(key, "missing required field");
        Read(key, out);
    }

    std::string PointerOf(const std::string& key) const { return _pointer + "/" + key; }
    [[noreturn]] void Fail(const std::string& key, const std::string& problem) const {
        throw ContentError(_file, PointerOf(key), problem);
    }
    // Keys are compared by their text. An unknown key fails even when its value is null.
    void CheckAllRead() const {
        for (const auto& [key, value] : _record.items()) {
            (void)value;
            bool known = false;
            for (const char* read : _read) known = known || key == read;
            if (!known) throw ContentError(_file, PointerOf(key), "unknown field");
        }
    }

private:
    const nlohmann::json& _record;
    const std::string& _file;
    std::string _pointer;
    // Holds bare pointers, so the keys passed in must outlive the record; string literals do.
    std::vector<const char*> _read;
};

constexpr std::pair<const char*, StatsType> StatNames[] = {{"FireRate", StatsType::FireRate},
                                                           {"Damage", StatsType::Damage},
                                                           {"MagazineSize", StatsType::MagazineSize},
                                                           {"Accuracy", StatsType::Accuracy}};

// A stat's type by name ("FireRate") or by its stored number (0).
StatsType ReadStatsType(Record& record) {
    const nlohmann::json* type = record.Field("type");
    if (!type) record.Fail("type", "missing required field");
    // A name that matches none of the four falls past the number test to the failure at the end.
    if (type->is_string())
        for (const auto& [name, value] : StatNames)
            if (*type == name) return value;
    if (type->is_number_integer() && type->get<long long>() >= 0 && type->get<long long>() <= 3)
        return static_cast<StatsType>(type->get<int>());
    record.Fail("type", "expected one of FireRate, Damage, MagazineSize, Accuracy (or 0 to 3)");
}

} // namespace

GunDetails GunDetails::Parse(const nlohmann::json& entry, const std::string& file,
                             const std::string& pointer) {
    GunDetails details;
    Record record(entry, file, pointer);
    // Only "_gunPrefab" is required; the other fields keep the defaults of GunDetails when left
    // out.
    record.Read("_name", details._name);
    record.Read("_id", details._id);
    record.Require("_gunPrefab", details._gunPrefab);
    record.Read("_selectionScale", details._selectionScale);
    record.Read("_icon", details._icon);
    if (const nlohmann::json* stats = record.Field("_baseStats")) {
        if (!stats->is_array()) record.Fail("_baseStats", "expected an array of stats");
        for (std::size_t i = 0; i < stats->size(); ++i) {
            // Gives paths such as "<entry>/_baseStats/0/type" for the first stat's type.
            Record statRecord((*stats)[i], file, record.PointerOf("_baseStats") + "/" + std::to_string(i));
            Stat stat;
            stat.type = ReadStatsType(statRecord);
            statRecord.Read("value", stat.value);
            // Checked even when "value" is left out, so the default must lie in the range too.
            if (!(stat.value >= 0 && stat.value <= Stat::DEF_MAX_VALUE))
                statRecord.Fail("value", "expected a value from 0 to 100");
            statRecord.CheckAllRead();
            details._baseStats.push_back(stat);
        }
    }
    record.Read("_moreGunsTile", details._moreGunsTile);
    // Without this block the default lock terms stay. With it, the coins and the video count may
    // be 0 but not negative.
    if (const nlohmann::json* lock = record.Field("_lockDetails")) {
        Record terms(*lock, file, record.PointerOf("_lockDetails"));
        terms.Read("preLocked", details._lockDetails.preLocked);
        terms.Read("coins", details._lockDetails.coins, 0);
        terms.Read("hasVideoUnLock", details._lockDetails.hasVideoUnLock);
        terms.Read("unLockVideoCount", details._lockDetails.unLockVideoCount, 0);
        terms.CheckAllRead();
    }
    record.CheckAllRead();
    return details;
}
