// Feeds any bytes to the preferences store as its file. Besides crashes and undefined behaviour, it stops
// on a broken promise: what the store reads from a damaged file is written back at once, so the next
// opening reads the very same values without a report, and a value set then sticks.
//
// Every line of the file carries a checksum, which random changes almost never match; so when the first
// byte is odd, the rest is taken as lines that get their checksums added, and the changes reach the
// reading of the lines themselves.

#include "platform/Checksum.h"
#include "platform/DataFolder.h"
#include "platform/DebugLog.h"
#include "platform/Preferences.h"
#include "support/SimulatedFileSystem.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Fail(const char* what, const platform::DebugLog& log) {
    std::fprintf(stderr, "%s\n", what);
    for (const auto& entry : log.Entries()) std::fprintf(stderr, "  %s\n", entry.message.c_str());
    std::abort();
}

std::string Sealed(std::string_view lines) {
    std::string file;
    for (std::size_t start = 0; start <= lines.size();) {
        std::size_t end = lines.find('\n', start);
        if (end == std::string_view::npos) end = lines.size();
        const std::string_view body = lines.substr(start, end - start);
        char check[9];
        std::snprintf(check, sizeof check, "%08x", platform::Crc32(body));
        file.append(body).append(",\"check\":\"").append(check).append("\"}\n");
        start = end + 1;
    }
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    SimulatedFileSystem disk;
    disk.Put("/device/data/preferences.json", size > 0 && (data[0] & 1) ? Sealed(input.substr(1)) : std::string(input));
    platform::DataFolder folder(disk, "/device/data");
    platform::DebugLog log;
    log.SetEcho(false);

    platform::Preferences first(folder, log);
    const std::size_t count = first.Count();
    const int coins = first.GetInt("Coins", -1);
    const std::string build = first.GetString("save_objectGun_ak47", "-");
    log.Clear();

    platform::Preferences second(folder, log);
    if (second.Count() != count || second.GetInt("Coins", -1) != coins ||
        second.GetString("save_objectGun_ak47", "-") != build)
        Fail("the values changed between two openings", log);
    if (log.CountAtLeast(platform::LogLevel::Warning) > 0) Fail("a repaired file was reported again", log);
    if (!second.SetInt("fuzz-added", 7)) Fail("setting a value failed", log);
    if (platform::Preferences(folder, log).GetInt("fuzz-added") != 7) Fail("a set value was lost", log);
    return 0;
}
