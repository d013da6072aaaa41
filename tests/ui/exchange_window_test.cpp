// The record window's exchange menu as a user meets it: the file dialog, the
// message after the import, the grid with the new rows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <fstream>

#include "records/records.h"
#include "support/qt_app.h"
#include "ui/main_window.h"

TEST(ExchangeWindow, AafImportFromTheMenuShowsTheNewRowsAndSaysWhatWasSkipped) {
    test_app();
    QTemporaryDir dir;
    glava w;
    w.session().workdir = dir.path().toStdString();
    const std::string aaf = dir.filePath("births.aaf").toStdString();
    std::ofstream(aaf, std::ios::binary) << "#A93:Ferber,Tobias,m,27.9.1970,11:04,Kandel/Pfalz,D\r\n"
                                            "#B93:*,49n05,8e11,1he,0\r\n"
                                            "#A93:Silva,Maria,f,5.3.1980,14:30,Rio de Janeiro,BR\r\n"
                                            "#B93:*,22s54,43w12,3hw00,0\r\n"
                                            "#A93:Broken,Record,m,*,*,*,*\r\n";
    bool checked = false;
    QString told;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            files->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(aaf));
            QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            told = box->text();
            if (const QByteArray shots = qgetenv("ZK_SCREENSHOT_DIR"); !shots.isEmpty())
                box->grab().save(QString::fromUtf8(shots) + "/frmigrachi_import_message.png");
            box->accept();
        }
    });
    QTimer::singleShot(0, [&] {
        QWidget* m = QApplication::activeModalWidget();
        ASSERT_TRUE(m);
        auto* exchange = m->findChild<QPushButton*>("cmdExchange");
        ASSERT_TRUE(exchange);
        QMenu* menu = exchange->menu();
        ASSERT_TRUE(menu);
        QStringList captions;
        for (QAction* a : menu->actions())
            if (!a->isSeparator()) captions << a->text();
        EXPECT_EQ(captions, (QStringList{QString::fromUtf8("Внос от AAF..."), QString::fromUtf8("Износ в AAF..."),
                                         QString::fromUtf8("Внос от CSV..."), QString::fromUtf8("Износ в CSV...")}));
        answer.start(50);
        menu->findChild<QAction*>("mnuImportAaf")->trigger();
        answer.stop();
        auto* grid = m->findChild<QTableView*>("grdDataGrid");
        EXPECT_EQ(grid->model()->rowCount(), 2);
        EXPECT_EQ(grid->model()->index(0, 1).data().toString(), QString::fromUtf8("Tobias Ferber"));
        if (const QByteArray shots = qgetenv("ZK_SCREENSHOT_DIR"); !shots.isEmpty()) {
            m->grab().save(QString::fromUtf8(shots) + "/frmigrachi_exchange.png");
            menu->popup(exchange->mapToGlobal(QPoint(0, exchange->height())));
            QApplication::processEvents();
            menu->grab().save(QString::fromUtf8(shots) + "/frmigrachi_exchange_menu.png");
            menu->hide();
        }
        m->findChild<QPushButton*>("cmdClose")->click();
        checked = true;
    });
    w.run("load");
    ASSERT_TRUE(checked);
    EXPECT_TRUE(told.contains(QString::fromUtf8("са внесени 2 записа"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QString::fromUtf8("Пропуснат е 1 запис"))) << told.toStdString();
}
