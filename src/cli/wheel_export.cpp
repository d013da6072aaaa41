#include "cli/wheel_export.h"

#include "chart/chart_state.h"
#include "core/module_loader.h"
#include "session/session.h"

namespace {

constexpr const char* kModuleName = "libzodikon_export.so";

template <class Fn>
Fn load_entry(const char* symbol, std::string& why) {
    const LoadedModule m = load_module(kModuleName, kExportModuleAbi, why);
    return reinterpret_cast<Fn>(module_entry(m, symbol, why));
}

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
    static ExportWheelFn fn = nullptr;
    if (!fn) fn = load_entry<ExportWheelFn>(kExportWheelSymbol, why);
    if (!fn) return "cannot write pictures: " + why;
    std::string error;
    fn(&list, file.c_str(), size_px, &error);
    return error;
}

std::string export_report_file(const Session& s, const std::string& file) {
    if (!has_natal_chart(s.st)) return report_needs_chart_message();
    if (report_file_type(file).empty())
        return "unknown report type \"" + file + "\": the name must end in .pdf or .svg";
    std::string why;
    static MeasureTextFn measure_fn = nullptr;
    static ExportReportFn export_fn = nullptr;
    if (!measure_fn) measure_fn = load_entry<MeasureTextFn>(kMeasureTextSymbol, why);
    if (measure_fn && !export_fn) export_fn = load_entry<ExportReportFn>(kExportReportSymbol, why);
    if (!measure_fn || !export_fn) return "cannot write reports: " + why;
    const ModuleMeasure measure(measure_fn);
    const ChartReport report = layout_chart_report(s, measure, printed_on_date(s), true);
    if (measure.failed()) return "no graphics available to draw \"" + file + "\"";
    std::string error;
    const std::string title = chart_caption(s);
    export_fn(&report, file.c_str(), &title, &error);
    return error.empty() ? error : "cannot write \"" + file + "\": " + error;
}
