#include "atlas/backend/backend_impl.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include <date/tz.h>
// The POSIX rules header names hh_mm_ss unqualified where both the date
// library and the standard library declare it; it gets the date library's.
namespace date {
template <class D>
using zk_hh_mm_ss = hh_mm_ss<D>;
}
#define hh_mm_ss zk_hh_mm_ss
#include <date/ptz.h>
#undef hh_mm_ss

namespace {

// The folder the date library reads the zones from.
constexpr const char* kZoneInfoDir = "/usr/share/zoneinfo";

std::vector<std::string> load_zone_names() {
    std::vector<std::string> names;
    const date::tzdb& db = date::get_tzdb();
    for (const date::time_zone& z : db.zones) names.emplace_back(z.name());
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// The rule a zone file gives for times after its last listed change: the
// POSIX TZ string on the file's last line ("EET-2EEST,M3.5.0/3,M10.5.0/4").
// The date library reads only the listed changes, which the database lists
// up to 2037; the rule carries summer time on after that.
std::optional<Posix::time_zone> load_footer_rule(const std::string& zone) {
    std::ifstream in(std::string(kZoneInfoDir) + "/" + zone, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    if (s.size() < 2 || s.back() != '\n') return std::nullopt;
    s.pop_back();
    const std::size_t start = s.rfind('\n');
    if (start == std::string::npos) return std::nullopt;
    const std::string rule = s.substr(start + 1);
    // A rule without summer time says what the last listed change says.
    if (rule.find(',') == std::string::npos) return std::nullopt;
    try {
        return Posix::time_zone(rule);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

const std::optional<Posix::time_zone>& footer_rule(const std::string& zone) {
    static std::mutex m;
    static std::map<std::string, std::optional<Posix::time_zone>> rules;
    const std::lock_guard<std::mutex> lock(m);
    auto it = rules.find(zone);
    if (it == rules.end()) it = rules.emplace(zone, load_footer_rule(zone)).first;
    return it->second;
}

ZoneOffset offset_of(const date::sys_info& i) {
    return {static_cast<int>(i.offset.count()), i.save.count() != 0, i.abbrev};
}

LocalInZone from_info(const date::local_info& info) {
    LocalInZone r;
    r.first = offset_of(info.first);
    r.second = offset_of(info.second);
    if (info.result == date::local_info::nonexistent) {
        r.kind = LocalInZone::Skipped;
        const std::int64_t change = info.first.end.time_since_epoch().count();
        r.gap_begin = change + info.first.offset.count();
        r.gap_end = change + info.second.offset.count();
    } else if (info.result == date::local_info::ambiguous) {
        r.kind = LocalInZone::Repeated;
    }
    return r;
}

}  // namespace

namespace atlas_data {

const std::vector<std::string>& zone_names() {
    static const std::vector<std::string> names = load_zone_names();
    return names;
}

bool zone_known(const std::string& name) {
    const std::vector<std::string>& names = zone_names();
    return std::binary_search(names.begin(), names.end(), name);
}

std::optional<LocalInZone> zone_at_local(const std::string& zone, std::int64_t local_seconds) {
    // Only names of the list reach the library, which throws for others.
    if (!zone_known(zone)) return std::nullopt;
    const date::time_zone* z = date::locate_zone(zone);
    const date::local_seconds t{std::chrono::seconds(local_seconds)};
    const date::local_info info = z->get_info(t);
    const date::sys_info last = z->get_info(date::sys_days{date::year{9999} / 1 / 1});
    const bool after_last_change = info.result == date::local_info::unique && info.first.begin == last.begin;
    if (after_last_change)
        if (const auto& rule = footer_rule(zone)) return from_info(rule->get_info(t));
    return from_info(info);
}

}  // namespace atlas_data
