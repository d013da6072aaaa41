// The place window as a user meets it: opened by Ctrl+L or the button beside
// the fields, the list following the typing, OK filling the fields.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include "support/qt_app.h"
#include "ui/main_window.h"

TEST(PlaceView, TypedPlaceFillsTheFields) {
    test_app();
    QTemporaryDir dir;
    glava w;
    w.session().workdir = dir.path().toStdString();
    w.show();
    auto* action = w.findChild<QAction*>("place");
    ASSERT_TRUE(action);
    EXPECT_EQ(action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
    for (auto [field, value] : {std::pair{"Text2", "1985"}, {"Text3", "7"}, {"Text4", "1"}, {"Text5", "12.00"}}) {
        auto* e = w.findChild<QLineEdit*>(field);
        e->setText(value);
        emit e->textEdited(value);
    }
    action->trigger();
    auto* dialog = w.findChild<QDialog*>("frmPlace");
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("Място и часова зона"));
    auto* query = dialog->findChild<QLineEdit*>("txtQuery");
    auto* list = dialog->findChild<QListWidget*>("lstPlaces");
    auto* zone = dialog->findChild<QComboBox*>("cboZone");
    EXPECT_EQ(zone->currentText(), "");
    query->setText("plov");
    emit query->textEdited("plov");
    ASSERT_GE(list->count(), 1);
    EXPECT_TRUE(list->item(0)->text().endsWith(QString::fromUtf8("42.15, 24.75 — Europe/Sofia")));
    list->setCurrentRow(0);
    EXPECT_EQ(zone->currentText(), "Europe/Sofia");
    EXPECT_TRUE(dialog->findChild<QLabel*>("lblResult")->text().endsWith(QString::fromUtf8("(EEST), зона -3")));
    if (const QByteArray shots = qgetenv("ZK_SCREENSHOT_DIR"); !shots.isEmpty())
        dialog->grab().save(QString::fromUtf8(shots) + "/frmPlace.png");
    dialog->findChild<QPushButton*>("cmdOK")->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(w.findChild<QLineEdit*>("Text6")->text(), "-3");
    EXPECT_EQ(w.findChild<QLineEdit*>("Text7")->text(), "-24.45");
    EXPECT_EQ(w.findChild<QLineEdit*>("Text8")->text(), "42.09");
    EXPECT_EQ(w.findChild<QLineEdit*>("Text5")->text(), "12.00");

    // The button beside the fields opens it again, empty of any zone.
    w.findChild<QPushButton*>("cmdPlace")->click();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(zone->currentText(), "");
    EXPECT_EQ(list->count(), 0);
    if (const QByteArray shots = qgetenv("ZK_SCREENSHOT_DIR"); !shots.isEmpty())
        w.grab().save(QString::fromUtf8(shots) + "/glava.png");
}
