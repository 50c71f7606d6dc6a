// Text longer than its field holds, typed or pasted into the entry dialogs as a
// person does (the clipboard and Ctrl+V): it is refused at once with a message
// naming the limit, the field keeps what it had, and what is stored is what the
// user saw, never a silently shortened text.
#include "data/app_settings.h"
#include "data/data_module.h"
#include "masterdata/customer_dialog.h"
#include "masterdata/product_dialog.h"
#include "test_support.h"

#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using testing::rowsOf;
using testing::typeText;

class TestTextLimits : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_fixture = std::make_unique<testing::DataModuleFixture>();
        m_fixture->db.exec({"INSERT INTO tproduct (product_id, product_name, product_desc, product_uom) "
                            "VALUES ('PRD-0000001', 'Teak chair', 'Solid teak', 'piece')"});
        testData().products->open();
    }
    void cleanup() { m_fixture.reset(); }

    void pasteLongerThanTheFieldIsRefused_data();
    void pasteLongerThanTheFieldIsRefused();
    void typingBeyondTheLimitIsRefusedAtTheFirstCharacterTooMany();
    void wholeNumberBeyondItsRangeNamesTheLimit();

private:
    std::unique_ptr<testing::DataModuleFixture> m_fixture;
};

void TestTextLimits::pasteLongerThanTheFieldIsRefused_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("pasted");
    QTest::addColumn<QString>("said");

    // The cases: a 120-character name kept 50, a 500-character paste kept the start.
    QTest::newRow("name, 120 characters")
        << "productName" << 120
        << "\"Name\" holds at most 50 characters; with what was typed or pasted it would have 130. "
           "Nothing was added: shorten the text first.";
    QTest::newRow("description, 500 characters")
        << "productDesc" << 500
        << "\"Description\" holds at most 255 characters; with what was typed or pasted it would have 510. "
           "Nothing was added: shorten the text first.";
    QTest::newRow("unit, 50 characters")
        << "productUom" << 50
        << "\"UOM(Unit Of Measure)\" holds at most 50 characters; with what was "
           "typed or pasted it would have 55. Nothing was added: shorten "
           "the text first.";
}

void TestTextLimits::pasteLongerThanTheFieldIsRefused()
{
    QFETCH(QString, field);
    QFETCH(int, pasted);
    QFETCH(QString, said);
    const QStringList before = rowsOf("SELECT * FROM tproduct");
    testData().products->edit();
    ProductDialog dialog(testData());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto* editor = dialog.findChild<QWidget*>(field);
    QVERIFY(editor);
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    const auto shown = [editor] {
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            return line->text();
        return static_cast<QPlainTextEdit*>(editor)->toPlainText();
    };
    const QString kept = shown();

    QGuiApplication::clipboard()->setText(QString(pasted, QLatin1Char('x')));
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    // Said at once, naming the field and its limit; the field's text is as it was.
    QCOMPARE(m_fixture->messages.texts("warning"), QStringList{said});
    QCOMPARE(shown(), kept);

    // A paste that fits is taken whole.
    QGuiApplication::clipboard()->setText(QStringLiteral(" (oak)"));
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(shown(), kept + " (oak)");
    QTest::mouseClick(dialog.findChild<QPushButton*>("saveButton"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(m_fixture->messages.texts().size(), 1);
    const QString column = field == "productName"   ? "product_name"
                           : field == "productDesc" ? "product_desc"
                                                    : "product_uom";
    QCOMPARE(rowsOf("SELECT " + column + " FROM tproduct"), QStringList{kept + " (oak)"});
    QCOMPARE(rowsOf("SELECT COUNT(*) FROM tproduct"), QStringList{QString::number(before.size())});
}

void TestTextLimits::typingBeyondTheLimitIsRefusedAtTheFirstCharacterTooMany()
{
    // The product's name holds 50 characters: the 51st typed is refused at once.
    testData().products->edit();
    ProductDialog dialog(testData());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto* name = dialog.findChild<QLineEdit*>("productName");
    name->setFocus();
    name->selectAll();
    const QString fifty = QString(50, QLatin1Char('n'));
    typeText(name, fifty);
    QVERIFY(m_fixture->messages.shown.isEmpty());
    typeText(name, "X");
    QCOMPARE(m_fixture->messages.texts("warning").size(), 1);
    QVERIFY(m_fixture->messages.texts("warning").first().startsWith("\"Name\" holds at most 50 characters"));
    QCOMPARE(name->text(), fifty);
    // Shortened by the user, the text takes typing again.
    QTest::keyClick(name, Qt::Key_Backspace);
    typeText(name, "Y");
    QCOMPARE(name->text(), fifty.left(49) + "Y");
    QTest::mouseClick(dialog.findChild<QPushButton*>("saveButton"), Qt::LeftButton);
    QCOMPARE(rowsOf("SELECT product_name FROM tproduct"), QStringList{fifty.left(49) + "Y"});
}

void TestTextLimits::wholeNumberBeyondItsRangeNamesTheLimit()
{
    // The price column holds 32-bit whole numbers: "not a valid integer value" did not say why.
    testData().products->edit();
    ProductDialog dialog(testData());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    testing::retype(dialog.findChild<QWidget*>("productPrice"), "3,000,000,000");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(m_fixture->messages.texts("error"),
             QStringList{"'3,000,000,000' is too large for this field: it holds whole numbers from "
                         "-2,147,483,648 to 2,147,483,647."});
    testing::retype(dialog.findChild<QWidget*>("productPrice"), "2,147,483,647");
    QTest::mouseClick(dialog.findChild<QPushButton*>("saveButton"), Qt::LeftButton);
    QCOMPARE(rowsOf("SELECT product_price FROM tproduct"), QStringList{"2147483647"});
}

QTEST_MAIN(TestTextLimits)
#include "tst_text_limits.moc"
