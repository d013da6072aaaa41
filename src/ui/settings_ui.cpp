#include "ui/settings_ui.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>
#include <vector>

#include "core/house_systems.h"
#include "render/paint.h"
#include "session/settings.h"
#include "session/windows.h"
#include "chart_commands/chart_commands.h"

namespace {

QString orb_key(int row) { return QString("orbs/%1").arg(row); }
std::string orb_setting(int row) { return "orb." + std::to_string(row); }

}  // namespace

void load_settings(Session& s) {
    QSettings kept;
    if (kept.contains("houses")) apply_setting(s, "houses", kept.value("houses").toString().toStdString());
    if (kept.contains("deltat")) apply_setting(s, "deltat", kept.value("deltat").toString().toStdString());
    for (int row = 1; row <= kAspectRowCount; ++row)
        if (kept.contains(orb_key(row)))
            apply_setting(s, orb_setting(row), kept.value(orb_key(row)).toString().toStdString());
}

void save_settings(const Session& s) {
    QSettings kept;
    kept.setValue("houses", qstr(setting_value(s, "houses")));
    kept.setValue("deltat", qstr(setting_value(s, "deltat")));
    for (int row = 1; row <= kAspectRowCount; ++row)
        kept.setValue(orb_key(row), qstr(setting_value(s, orb_setting(row))));
}

bool edit_orbs(QWidget* parent, Session& s) {
    QDialog dialog(parent);
    dialog.setObjectName("Set_asp_dialog");
    dialog.setWindowTitle(QString::fromUtf8("Аспекти"));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QString::fromUtf8("<b>Аспект</b>")), 0, 0);
    grid->addWidget(new QLabel(QString::fromUtf8("<b>Ъгъл</b>")), 0, 1);
    grid->addWidget(new QLabel(QString::fromUtf8("<b>Орбис, °</b>")), 0, 2);
    std::vector<QLineEdit*> edits;
    for (int row = 1; row <= kAspectRowCount; ++row) {
        const AspectRowName& n = kAspectRowNames[row - 1];
        grid->addWidget(new QLabel(QString::fromUtf8(n.name)), row, 0);
        grid->addWidget(new QLabel(QString::fromUtf8(n.angles)), row, 1);
        auto* e = new QLineEdit(qstr(setting_value(s, orb_setting(row))));
        e->setObjectName(QString("orb%1").arg(row));
        e->setMaximumWidth(80);
        grid->addWidget(e, row, 2);
        edits.push_back(e);
    }
    auto* defaults = new QPushButton(QString::fromUtf8("Стойности по подразбиране"));
    defaults->setObjectName("defaults");
    QObject::connect(defaults, &QPushButton::clicked, &dialog, [&edits] {
        for (std::size_t r = 0; r < edits.size(); ++r) edits[r]->setText(QString::number(kDefaultOrbs[r]));
    });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // OK takes the orbs only when every one is in range; otherwise it says
    // which and the dialog stays open.
    AspectOrbs chosen = s.orbs;
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        for (int row = 1; row <= kAspectRowCount; ++row) {
            const auto r = static_cast<std::size_t>(row - 1);
            const std::string why = read_orb(edits[r]->text().toStdString(), chosen[r]);
            if (!why.empty()) {
                QMessageBox::warning(&dialog, QString::fromUtf8("Аспекти"),
                                     QString::fromUtf8(kAspectRowNames[r].name) + ": " + qstr(why));
                return;
            }
        }
        dialog.accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(grid);
    layout->addWidget(defaults);
    layout->addWidget(buttons);
    // As large as its rows need at the zoom's fonts: a dialog sized for other
    // fonts spreads its rows over empty space.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    if (dialog.exec() != QDialog::Accepted || chosen == s.orbs) return false;
    s.orbs = chosen;
    return true;
}

QString main_caption(const Session& s) { return qstr(main_window_caption(s)); }
