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

// Whether a period of a zone is its summer time, told by the offsets it
// alternates with in the year of `t`, not by the zone file's daylight flag
// alone: some zones flag their winter time as the daylight one (Europe/Dublin's
// GMT beside IST, Africa/Windhoek's WAT of 1994-2017, Prague's GMT of the
// winter 1946-47), so that the larger offset of the pair is the summer time.
//   - A flagged period is summer time unless it borders, within the year, an
//     unflagged one of a larger offset (then it is the winter time).
//   - An unflagged period is summer time where it borders, within the year, a
//     flagged one of a smaller offset and none of a larger one.
// Periods that only change the name or the flag (Istanbul's +03 after its
// EEST of 2016) are neither larger nor smaller.
template <class Zone>
bool summer_time(const Zone& zone, const date::sys_info& p, date::local_seconds t) {
    using namespace std::chrono;
    const date::year y = date::year_month_day(floor<date::days>(t)).year();
    const date::sys_seconds year_begin = date::sys_days{y / 1 / 1};
    const date::sys_seconds year_end = date::sys_days{(y + date::years{1}) / 1 / 1};
    bool larger_standard = false, larger_daylight = false, smaller_daylight = false;
    const auto look = [&](const date::sys_info& n) {
        if (n.offset > p.offset) (n.save.count() != 0 ? larger_daylight : larger_standard) = true;
        if (n.offset < p.offset && n.save.count() != 0) smaller_daylight = true;
    };
    if (p.begin > year_begin) look(zone.get_info(p.begin - seconds{1}));
    if (p.end < year_end) look(zone.get_info(p.end));
    return p.save.count() != 0 ? !larger_standard : smaller_daylight && !larger_daylight;
}

template <class Zone>
ZoneOffset offset_of(const Zone& zone, const date::sys_info& i, date::local_seconds t) {
    return {static_cast<int>(i.offset.count()), summer_time(zone, i, t), i.abbrev};
}

template <class Zone>
LocalInZone from_info(const Zone& zone, const date::local_info& info, date::local_seconds t) {
    LocalInZone r;
    r.first = offset_of(zone, info.first, t);
    r.second = offset_of(zone, info.second, t);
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
        if (const auto& rule = footer_rule(zone)) return from_info(*rule, rule->get_info(t), t);
    return from_info(*z, info, t);
}

}  // namespace atlas_data
