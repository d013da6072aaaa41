// The main window "glava" in the control table.
#include "chart_commands/chart_commands.h"
#include "core/house_systems.h"
#include "records/records.h"
#include "session/commands.h"
#include "session/menu_tree.h"
#include "session/session.h"
#include "session/windows.h"

namespace {

// Builds the definition of the main window and appends it to the window table. Its controls hold
// functions that are handed the session when they are used, so the definition stores no session
// and reads current values. A text box yields a reference to a member of Fields, so writing
// through it changes the session itself, while a button runs a command by name.
Control field(const char* name, std::string Fields::*member) {
    return text_control(name, [member](Session& s) -> std::string& { return s.fields.*member; });
}

// The two small buttons over the wheel do what their menu items do.
Control command_button(const char* name, const char* command) {
    // The closure owns a copy of the command name, so it does not depend on how long the caller's
    // pointer stays valid.
    return button_control(name, [n = std::string(command)](Session& s) { run_command(s, n); });
}

WindowDef glava_window() {
    WindowDef w;
    w.name = "glava";
    // The function is stored, not its result, so each call follows the house system then in use.
    w.caption = main_window_caption;
    w.controls = {
        field("Text11", &Fields::Text11),
        field("Text2", &Fields::Text2),
        field("Text3", &Fields::Text3),
        field("Text4", &Fields::Text4),
        field("Text5", &Fields::Text5),
        field("Text6", &Fields::Text6),
        field("Text7", &Fields::Text7),
        field("Text8", &Fields::Text8),
        label_control("Text1", [](const Session& s) { return s.Text1; }, "Horary"),
        label_control("Text9", [](const Session& s) { return s.Text9; }, "Horary"),
        label_control("Text10", [](const Session& s) { return s.Text10; }, "Horary"),
        label_control("Label4", [](const Session& s) { return s.Label4; }),
        command_button("Command1", "midpp"),
        command_button("Command2", "PPtoRadix"),
        with_caption(command_button("cmdPlace", "place"), "…"),
    };
    Control list;
    list.name = "List1";
    list.kind = ControlKind::List;
    list.read = [](const Session& s) { return join_lines(s.List1_items); };
    list.select = select_text_record;
    // The list is copied here, so its members must be set before this line.
    w.controls.push_back(list);
    // The menu items by their menu names; a script runs them as commands.
    for (int i = 0; i < kMenuTreeSize; ++i)
        w.controls.push_back(captioned(kMenuTree[i].name, ControlKind::Menu, kMenuTree[i].caption));
    return w;
}

}  // namespace

std::string main_window_caption(const Session& s) {
    std::string caption = std::string("Zodikon ") + ZODIKON_VERSION;
    // Described adds nothing to the title; any other system appends its caption after the version.
    if (s.st.house_system != HouseSystem::Described)
        caption += std::string(" — домове: ") + house_system_info(s.st.house_system).caption;
    return caption;
}

// Nothing checks for an earlier entry, so a second call would add "glava" twice.
void add_main_windows(WindowTable& table) {
    table.push_back(glava_window());
}
