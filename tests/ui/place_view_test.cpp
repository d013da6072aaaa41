// The place window as a user meets it: opened by Ctrl+L or the button beside
// the fields, the list following the typing, OK filling the fields.
#include <gtest/gtest.h>

#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include "support/qt_app.h"
#include "ui/main_window.h"
#include "place/place_window.h"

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
    // Typed key by key: the list follows each letter.
    for (const QChar c : QString("plov")) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(query, &press);
    }
    ASSERT_GE(list->count(), 1);
    EXPECT_TRUE(list->item(0)->text().endsWith(QString::fromUtf8("42°09' с.ш., 24°45' и.д. (в полетата -24.45 и 42.09) — Europe/Sofia")))
        << list->item(0)->text().toStdString();
    // Down goes from the query into the list, at its first line.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(query, &down);
    EXPECT_EQ(list->currentRow(), 0);
    list->setCurrentRow(0);
    EXPECT_EQ(zone->currentText(), "Europe/Sofia");
    EXPECT_TRUE(dialog->findChild<QLabel*>("lblResult")->text().endsWith(QString::fromUtf8("(EEST), зона -3")));
    if (const QByteArray shots = qgetenv("ZK_SCREENSHOT_DIR"); !shots.isEmpty()) {
        dialog->grab().save(QString::fromUtf8(shots) + "/frmPlace.png");
        QCoreApplication::processEvents();
        QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromUtf8(shots) + "/screen.png");
    }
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

TEST(PlaceView, RepeatedHourIsAskedWithTwoButtons) {
    test_app();
    QTemporaryDir dir;
    glava w;
    w.session().workdir = dir.path().toStdString();
    w.show();
    for (auto [field, value] : {std::pair{"Text2", "2023"}, {"Text3", "10"}, {"Text4", "29"}, {"Text5", "03.30"}}) {
        auto* e = w.findChild<QLineEdit*>(field);
        e->setText(value);
        emit e->textEdited(value);
    }
    w.findChild<QPushButton*>("cmdPlace")->click();
    auto* dialog = w.findChild<QDialog*>("frmPlace");
    ASSERT_TRUE(dialog);
    auto* zone = dialog->findChild<QComboBox*>("cboZone");
    zone->setEditText("Europe/Sofia");
    bool asked = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        QStringList captions;
        for (QAbstractButton* b : box->buttons()) captions << b->text();
        if (const QByteArray shots = qgetenv("ZK_SCREENSHOT_DIR"); !shots.isEmpty())
            box->grab().save(QString::fromUtf8(shots) + "/repeated.png");
        for (QAbstractButton* b : box->buttons())
            if (b->text().startsWith(QString::fromUtf8("Второто"))) {
                asked = true;
                b->click();
            }
        EXPECT_TRUE(asked) << captions.join(" | ").toStdString();
    });
    dialog->findChild<QPushButton*>("cmdOK")->click();
    EXPECT_TRUE(asked);
    EXPECT_EQ(w.findChild<QLineEdit*>("Text6")->text(), "-2");
    EXPECT_FALSE(dialog->isVisible());
}

// The zone list is filled when first used, not when the window opens, and
// filling it leaves the zone shown (and the Session's) as it was.
TEST(PlaceView, ZoneListFilledWhenFirstUsed) {
    test_app();
    QTemporaryDir dir;
    glava w;
    w.session().workdir = dir.path().toStdString();
    w.show();
    w.findChild<QPushButton*>("cmdPlace")->click();
    auto* dialog = w.findChild<QDialog*>("frmPlace");
    ASSERT_TRUE(dialog);
    auto* zone = dialog->findChild<QComboBox*>("cboZone");
    EXPECT_EQ(zone->count(), 0);
    auto* list = dialog->findChild<QListWidget*>("lstPlaces");
    auto* query = dialog->findChild<QLineEdit*>("txtQuery");
    query->setText("plov");
    emit query->textEdited("plov");
    ASSERT_GE(list->count(), 1);
    list->setCurrentRow(0);
    ASSERT_EQ(zone->currentText(), "Europe/Sofia");

    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(zone, &focus);
    EXPECT_GT(zone->count(), 300);
    EXPECT_GE(zone->findText("Europe/Dublin"), 0);
    EXPECT_EQ(zone->currentText(), "Europe/Sofia");
    EXPECT_EQ(place_part(w.session()).frmPlace.cboZone, "Europe/Sofia");
    EXPECT_EQ(place_part(w.session()).frmPlace.selected, 0);

    // Opened again, the list is there and the zone empty; its popup keeps it so.
    const int zones = zone->count();
    dialog->findChild<QPushButton*>("cmdCancel")->click();
    w.findChild<QPushButton*>("cmdPlace")->click();
    EXPECT_EQ(zone->currentText(), "");
    zone->showPopup();
    if (const QByteArray shots = qgetenv("ZK_SCREENSHOT_DIR"); !shots.isEmpty()) {
        QCoreApplication::processEvents();
        QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromUtf8(shots) + "/zones.png");
    }
    zone->hidePopup();
    EXPECT_EQ(zone->count(), zones);
    EXPECT_EQ(zone->currentText(), "");
    EXPECT_EQ(place_part(w.session()).frmPlace.cboZone, "");
}
