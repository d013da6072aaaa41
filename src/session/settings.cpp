#include "session/settings.h"

#include <cstdlib>

#include "core/house_systems.h"
#include "core/textnum.h"
#include "session/commands.h"
#include "session/session.h"
#include "session/panes.h"

std::string read_orb(const std::string& value, double& deg) {
    const std::optional<double> d = parse_answer(value);
    if (!d || !(*d >= 0 && *d <= kMaxOrbDeg))
        return "Орбисът трябва да е число от 0 до 15 градуса, не \"" + value + "\".";
    deg = *d;
    return {};
}

std::string apply_setting(Session& s, const std::string& key, const std::string& value) {
    if (key == "houses") {
        const std::optional<HouseSystem> h = house_system_by_name(value);
        if (!h) {
            std::string names;
            for (const HouseSystemInfo& i : kHouseSystems) names += std::string(names.empty() ? "" : ", ") + i.name;
            return "unknown house system \"" + value + "\" (one of " + names + ")";
        }
        s.st.house_system = *h;
        return {};
    }
    if (key == "deltat") {
        if (value != "described" && value != "measured")
            return "unknown delta T \"" + value + "\" (described or measured)";
        s.st.delta_t_kind = value == "measured" ? DeltaT::Measured : DeltaT::Described;
        return {};
    }
    if (key.rfind("orb.", 0) == 0) {
        const std::string row_text = key.substr(4);
        int row = 0;
        if (row_text.empty() || row_text.size() > 2 || row_text.find_first_not_of("0123456789") != std::string::npos ||
            (row = std::stoi(row_text)) < 1 || row > kAspectRowCount)
            return "the aspect row of \"" + key + "\" must be 1 to " + std::to_string(kAspectRowCount);
        double deg = 0;
        if (std::string why = read_orb(value, deg); !why.empty()) return why;
        s.orbs[static_cast<std::size_t>(row - 1)] = deg;
        redraw_wheel(s);
        return {};
    }
    return "unknown setting \"" + key + "\" (houses, deltat or orb.1 .. orb.10)";
}

std::string setting_value(const Session& s, const std::string& key) {
    if (key == "houses") return house_system_info(s.st.house_system).name;
    if (key == "deltat") return s.st.delta_t_kind == DeltaT::Measured ? "measured" : "described";
    if (key.rfind("orb.", 0) == 0) {
        const int row = std::atoi(key.c_str() + 4);
        if (row >= 1 && row <= kAspectRowCount) return general_number(s.orbs[static_cast<std::size_t>(row - 1)], 6);
    }
    return {};
}

void add_settings_commands(CommandTable& table) {
    for (const HouseSystemInfo& h : kHouseSystems)
        table.push_back({std::string("house_") + h.name, [name = std::string(h.name)](Session& s) {
                             apply_setting(s, "houses", name);
                         }});
    for (const char* kind : {"described", "measured"})
        table.push_back({std::string("deltat_") + kind, [kind](Session& s) { apply_setting(s, "deltat", kind); }});
    table.push_back({"Set_asp", {}, true});
}
