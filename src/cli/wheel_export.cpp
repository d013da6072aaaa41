#include "cli/wheel_export.h"

#include "chart/chart_state.h"
#include "core/module_loader.h"
#include "export/export_door.h"
#include "session/session.h"

namespace {

// The module's door, opened on first use; tried again after a failure.
const ExportDoor* export_door(std::string& why) {
    static const ExportDoor* door = nullptr;
    if (!door) door = open_door<ExportDoor>(kExportModuleName, kExportModuleAbi, kExportDoorSymbol, why);
    return door;
}

using MeasureTextFn = decltype(ExportDoor::measure_text);

// Texts measured by the module, in the fonts it paints them in.
class ModuleMeasure : public TextMeasure {
public:
    explicit ModuleMeasure(MeasureTextFn fn) : fn_(fn) {}
    TextExtent measure(const std::string& font, double size_pt, const std::string& text) const override {
        TextExtent e;
        if (!fn_(&font, size_pt, &text, &e)) failed_ = true;
        return e;
    }
    bool failed() const { return failed_; }

private:
    MeasureTextFn fn_;
    mutable bool failed_ = false;
};

}  // namespace

std::string export_wheel_file(const DisplayList& list, const std::string& file, int size_px) {
    std::string why;
    const ExportDoor* door = export_door(why);
    if (!door) return "cannot write pictures: " + why;
    std::string error;
    door->export_wheel(&list, file.c_str(), size_px, &error);
    return error;
}

std::string export_report_file(const Session& s, const std::string& file) {
    if (!has_natal_chart(s.st)) return report_needs_chart_message();
    if (report_file_type(file).empty())
        return "unknown report type \"" + file + "\": the name must end in .pdf or .svg";
    std::string why;
    const ExportDoor* door = export_door(why);
    if (!door) return "cannot write reports: " + why;
    const ModuleMeasure measure(door->measure_text);
    const ChartReport report = layout_chart_report(s, measure, printed_on_date(s), true);
    if (measure.failed()) return "no graphics available to draw \"" + file + "\"";
    std::string error;
    const std::string title = chart_caption(s);
    door->export_report(&report, file.c_str(), &title, &error);
    return error.empty() ? error : "cannot write \"" + file + "\": " + error;
}
