// The database window as a user meets it: modal, the grid over the store,
// edits, the close question and the transfer into the main window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <fstream>

#include "records/records.h"
#include "support/list_dialogs.h"
#include "support/qt_app.h"
#include "ui/main_window.h"
#include "ui/person_window_view.h"

namespace {

// A dozen people in four groups, stored as a user would have left them.
void fill_store(const std::filesystem::path& store) {
    ASSERT_EQ(create_person_store(store), "");
    const char* groups[] = {"Семейство", "Клиенти", "Известни", "Приятели"};
    const char* names[] = {"Иван Петров", "Мария Иванова", "Георги Димитров", "Елена Стоянова",
                           "Петър Николов", "Анна Маринова", "Стефан Колев", "Надежда Пенева",
                           "Димитър Тодоров", "Виктория Илиева", "Николай Русев", "Радка Ганева"};
    std::vector<PersonRow> rows;
    for (int i = 0; i < 12; ++i) {
        PersonRow r;
        r.changed = true;
        r.cells = {groups[i % 4], names[i], std::to_string(1 + i * 2), std::to_string(1 + i % 12),
                   std::to_string(1950 + i * 5), std::to_string(i * 2 % 24), std::to_string(i * 7 % 60), "-2",
                   i % 2 ? "-23.19" : "-24.45", i % 2 ? "42.41" : "42.09"};
        rows.push_back(r);
    }
    ASSERT_EQ(write_person_changes(store, rows, {}), "");
}

// Runs `then` once the next modal window (the grid, or a question over it)
// is showing.
void when_modal(std::function<void(QWidget*)> then) {
    QTimer::singleShot(0, [then] {
        QWidget* m = QApplication::activeModalWidget();
        ASSERT_TRUE(m);
        then(m);
    });
}

void answer_question(QMessageBox::StandardButton answer) {
    when_modal([answer](QWidget* m) {
        auto* box = qobject_cast<QMessageBox*>(m);
        ASSERT_TRUE(box);
        box->button(answer)->click();
    });
}

void click_at(QWidget* w, QPoint at) {
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(t, at, w->mapToGlobal(at), Qt::LeftButton,
                      t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
}

// With ZK_SCREENSHOT_DIR set, a picture of the whole screen, for a person to
// look at.
void screen_shot(const char* name) {
    const QByteArray shots = qgetenv("ZK_SCREENSHOT_DIR");
    if (shots.isEmpty()) return;
    // Let every window paint what it has just been told.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 200) QApplication::processEvents(QEventLoop::AllEvents, 20);
    QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromUtf8(shots) + "/" + name + ".png");
}

}  // namespace

TEST(PersonWindow, ModalGridTransfersTheChosenRow) {
    test_app();
    QTemporaryDir dir;
    glava w;
    w.session().workdir = dir.path().toStdString();
    fill_store(w.session().workdir / "Kartica.sqlite");
    bool checked = false;
    when_modal([&](QWidget* m) {
        ASSERT_EQ(m->objectName(), "frmigrachi");
        EXPECT_EQ(m->windowTitle(), QString::fromUtf8("База данни"));
        auto* grid = m->findChild<QTableView*>("grdDataGrid");
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->model()->rowCount(), 12);
        // Headed by what they hold: `shirina` the longitude, `daljina` the latitude.
        EXPECT_EQ(grid->model()->headerData(8, Qt::Horizontal).toString(), QString::fromUtf8("Дължина"));
        EXPECT_EQ(grid->model()->headerData(9, Qt::Horizontal).toString(), QString::fromUtf8("Ширина"));
        // Group order: Известни first, Семейство last.
        EXPECT_EQ(grid->model()->index(0, 0).data().toString(), QString::fromUtf8("Известни"));
        EXPECT_EQ(grid->model()->index(11, 0).data().toString(), QString::fromUtf8("Семейство"));
        EXPECT_GT(grid->height(), 150);
        for (const char* b : {"cmdAdd", "cmdUpdate", "cmdDelete", "cmdRefresh", "cmdClose", "Command1"})
            EXPECT_TRUE(m->findChild<QPushButton*>(b)) << b;
        if (const QByteArray shots = qgetenv("ZK_SCREENSHOT_DIR"); !shots.isEmpty())
            m->grab().save(QString::fromUtf8(shots) + "/frmigrachi.png");
        grid->setCurrentIndex(grid->model()->index(2, 3));
        EXPECT_EQ(records_part(w.session()).frmigrachi.current, 2);
        m->findChild<QPushButton*>("Command1")->click();
        checked = true;
    });
    w.run("load");
    ASSERT_TRUE(checked);
    EXPECT_FALSE(records_part(w.session()).frmigrachi.open);
    EXPECT_FALSE(w.findChild<QDialog*>("frmigrachi")->isVisible());
    // The name alone: the group stays in the grid.
    EXPECT_EQ(w.findChild<QLineEdit*>("Text11")->text(), QString::fromUtf8("Николай Русев"));
    EXPECT_EQ(w.findChild<QLineEdit*>("Text5")->text(), " 20.10");
    EXPECT_EQ(w.findChild<QLineEdit*>("Text7")->text(), "-24.45");
}

TEST(PersonWindow, AnEditInTheGridIsAskedAboutOnClose) {
    test_app();
    QTemporaryDir dir;
    glava w;
    w.session().workdir = dir.path().toStdString();
    fill_store(w.session().workdir / "Kartica.sqlite");
    bool checked = false;
    when_modal([&](QWidget* m) {
        auto* grid = m->findChild<QTableView*>("grdDataGrid");
        // A number column refuses a word (with a message), takes a number.
        answer_question(QMessageBox::Ok);
        EXPECT_FALSE(grid->model()->setData(grid->model()->index(0, 2), "abc"));
        EXPECT_FALSE(records_part(w.session()).frmigrachi.pending());
        EXPECT_TRUE(grid->model()->setData(grid->model()->index(0, 2), "28"));
        EXPECT_TRUE(records_part(w.session()).frmigrachi.pending());
        answer_question(QMessageBox::Cancel);
        m->close();
        EXPECT_TRUE(m->isVisible());
        answer_question(QMessageBox::Yes);
        m->close();
        checked = true;
    });
    w.run("change_baza");
    ASSERT_TRUE(checked);
    EXPECT_FALSE(w.findChild<QDialog*>("frmigrachi")->isVisible());
    std::vector<PersonRow> rows;
    ASSERT_EQ(read_person_rows(w.session().workdir / "Kartica.sqlite", rows), "");
    EXPECT_EQ(rows[0].cell("Den"), "28");
}

TEST(PersonWindow, FindBoxHeaderClickAndEnterOnARow) {
    test_app();
    QTemporaryDir dir;
    glava w;
    w.session().workdir = dir.path().toStdString();
    fill_store(w.session().workdir / "Kartica.sqlite");
    bool checked = false;
    when_modal([&](QWidget* m) {
        auto* grid = m->findChild<QTableView*>("grdDataGrid");
        auto* find = m->findChild<QLineEdit*>("txtFind");
        ASSERT_TRUE(grid && find);
        auto names = [grid] {
            QStringList v;
            for (int r = 0; r < grid->model()->rowCount(); ++r) v << grid->model()->index(r, 1).data().toString();
            return v;
        };
        // Typed in lower case, found in the name or in the group.
        emit find->textEdited(QString::fromUtf8("иван"));
        EXPECT_EQ(names(), QStringList({QString::fromUtf8("Мария Иванова"), QString::fromUtf8("Иван Петров")}));
        emit find->textEdited(QString::fromUtf8("клиен"));
        EXPECT_EQ(grid->model()->rowCount(), 3);
        EXPECT_EQ(grid->verticalHeader()->count(), 3) << "the grid shows the rows found";
        // A click on "Година" sorts by the year, a second one the other way.
        QHeaderView* header = grid->horizontalHeader();
        const QPoint year(header->sectionViewportPosition(4) + header->sectionSize(4) / 2, header->height() / 2);
        click_at(header->viewport(), year);
        EXPECT_EQ(names(), QStringList({QString::fromUtf8("Мария Иванова"), QString::fromUtf8("Анна Маринова"),
                                        QString::fromUtf8("Виктория Илиева")}));
        EXPECT_EQ(header->sortIndicatorSection(), 4) << "the header shows the sort";
        click_at(header->viewport(), year);
        EXPECT_EQ(names().front(), QString::fromUtf8("Виктория Илиева"));
        // Enter on the second row takes it into the fields, as the button does.
        grid->setCurrentIndex(grid->model()->index(1, 2));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(grid, &enter);
        checked = true;
    });
    w.run("load");
    ASSERT_TRUE(checked);
    EXPECT_FALSE(records_part(w.session()).frmigrachi.open);
    EXPECT_EQ(w.findChild<QLineEdit*>("Text11")->text(), QString::fromUtf8("Анна Маринова"));
}

TEST(PersonWindow, ListOfATextFileFillsTheFieldsOnClick) {
    test_app();
    QTemporaryDir dir;
    glava w;
    w.session().workdir = dir.path().toStdString();
    std::ofstream(w.session().workdir / "p.txt") << "a,1961,1,1,1.00,-2,-24.45,42.09\r\nb,1962,2,2,2.00,-2,-24.45,42.09\r\n";
    // The file dialog answered as a script would.
    ListDialogs answers;
    answers.answers.push_back(std::string("p.txt"));
    Dialogs* window_dialogs = w.session().dialogs;
    w.session().dialogs = &answers;
    w.run("in_txtfile");
    w.session().dialogs = window_dialogs;
    auto* list = w.findChild<QListWidget*>("List1");
    ASSERT_EQ(list->count(), 2);
    EXPECT_FALSE(list->isHidden());
    EXPECT_EQ(list->currentRow(), 0);
    emit list->itemClicked(list->item(1));
    EXPECT_EQ(w.findChild<QLineEdit*>("Text2")->text(), "1962");
    EXPECT_FALSE(list->isHidden());
    emit list->itemDoubleClicked(list->item(0));
    EXPECT_EQ(w.findChild<QLineEdit*>("Text11")->text(), "a");
    EXPECT_TRUE(list->isHidden());
}

TEST(PersonWindow, EnterInAnEditedCellEndsTheEditAndATransferAsksFirst) {
    test_app();
    QTemporaryDir dir;
    glava w;
    w.session().workdir = dir.path().toStdString();
    fill_store(w.session().workdir / "Kartica.sqlite");
    bool checked = false;
    when_modal([&](QWidget* m) {
        auto* grid = m->findChild<QTableView*>("grdDataGrid");
        ASSERT_TRUE(grid);
        // The day of the first row typed over and ended with Enter, as Tab would.
        const QModelIndex day = grid->model()->index(0, 2);
        grid->setCurrentIndex(day);
        grid->edit(day);
        QPointer<QLineEdit> editor = grid->viewport()->findChild<QLineEdit*>();
        ASSERT_TRUE(editor);
        editor->setText("28");
        screen_shot("frmigrachi_cell_typed");
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(editor, &enter);
        QApplication::processEvents();
        screen_shot("frmigrachi_cell_entered");
        EXPECT_TRUE(records_part(w.session()).frmigrachi.open) << "Enter in a cell closed the window";
        EXPECT_TRUE(!editor || !editor->isVisible()) << "the cell is still being edited";
        EXPECT_TRUE(records_part(w.session()).frmigrachi.pending());
        EXPECT_EQ(grid->model()->index(0, 2).data().toString(), "28");
        // A double click on another row's header takes that row, asking first:
        // Cancel keeps the window and the edit.
        answer_question(QMessageBox::Cancel);
        emit grid->verticalHeader()->sectionDoubleClicked(1);
        EXPECT_TRUE(records_part(w.session()).frmigrachi.open);
        EXPECT_TRUE(records_part(w.session()).frmigrachi.pending());
        // Enter on the row, no cell open: the question, then the transfer.
        grid->setCurrentIndex(day);
        when_modal([](QWidget* box) {
            screen_shot("frmigrachi_question");
            auto* question = qobject_cast<QMessageBox*>(box);
            ASSERT_TRUE(question);
            question->button(QMessageBox::Yes)->click();
        });
        QKeyEvent again(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(grid, &again);
        checked = true;
    });
    w.run("load");
    ASSERT_TRUE(checked);
    EXPECT_FALSE(records_part(w.session()).frmigrachi.open);
    EXPECT_EQ(w.findChild<QLineEdit*>("Text4")->text(), " 28");
    std::vector<PersonRow> rows;
    ASSERT_EQ(read_person_rows(w.session().workdir / "Kartica.sqlite", rows), "");
    EXPECT_EQ(rows[0].cell("Den"), "28");
}
