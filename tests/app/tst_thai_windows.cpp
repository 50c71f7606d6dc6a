// Every window of the program in Thai: each is opened the way a user opens it (the
// main window's menus, the list windows' and the editor's buttons), once without a
// catalogue and once with the program's Thai catalogue installed. A caption that
// reads the same both times while it holds English words has no Thai; the failure
// lists each with its window and control, so whoever adds a text sees what to
// translate. A few captions are read back exactly, and every caption must fit its
// control at 1024x768 in both languages.
#include "app/main_window.h"
#include "data/data_module.h"
#include "data/display_language.h"
#include "program_start.h"
#include "test_support.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTranslator>
#include <QtTest>

namespace {

const QStringList kFixture = {
    "INSERT INTO tconfig (company_name, tax_id, format_price, format_qty, format_date, invoice_prefix, "
    "startinvoice_no, customer_prefix, startcustomer_no, product_prefix, startproduct_no, vat_rate) "
    "VALUES ('บริษัท ทดสอบ จำกัด', '0105559876543', '#,##0.00', '#0', 'dd/mm/bbbb', 'INV-', '0000001', "
    "'C', '0001', 'P', '0001', 7)",
    "INSERT INTO tcustomer (customer_id, customer_name) VALUES ('C0001', 'ร้านหนึ่ง')",
    "INSERT INTO tproduct (product_id, product_name, product_price) VALUES ('P0001', 'ปากกา', 10)",
};

// A caption of a control: where it is ("CustomerDialog/saveButton text") and what it reads.
using Captions = QMap<QString, QString>;

QString placeOf(const QObject* object, const QWidget* window, const QString& name)
{
    QStringList names;
    for (const QObject* o = object; o && o != window; o = o->parent())
        names.prepend(o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className())
                                                : o->objectName());
    return name + u'/' + names.join(u'/');
}

void addCaption(Captions& captions, const QString& place, const QString& text)
{
    if (!text.trimmed().isEmpty())
        captions.insert(place, text);
}

// The captions of a window and its children: titles, labels, buttons, tabs, group
// boxes, menus and actions, column headers and tips. What the user typed or the
// database holds (editor contents, cells, list entries) is data, not caption.
Captions captionsOf(QWidget* window, const QString& name)
{
    Captions captions;
    addCaption(captions, name + QStringLiteral(" windowTitle"), window->windowTitle());
    QList<QObject*> objects = window->findChildren<QObject*>();
    for (QObject* object : objects) {
        const QString place = placeOf(object, window, name);
        if (auto* label = qobject_cast<QLabel*>(object))
            addCaption(captions, place + QStringLiteral(" text"), label->text());
        else if (auto* button = qobject_cast<QAbstractButton*>(object))
            addCaption(captions, place + QStringLiteral(" text"), button->text());
        else if (auto* box = qobject_cast<QGroupBox*>(object))
            addCaption(captions, place + QStringLiteral(" title"), box->title());
        else if (auto* tabs = qobject_cast<QTabWidget*>(object))
            for (int i = 0; i < tabs->count(); ++i)
                addCaption(captions, place + QStringLiteral(" tab %1").arg(i), tabs->tabText(i));
        else if (auto* menu = qobject_cast<QMenu*>(object))
            addCaption(captions, place + QStringLiteral(" title"), menu->title());
        else if (auto* action = qobject_cast<QAction*>(object))
            addCaption(captions, place + QStringLiteral(" text"), action->text());
        else if (auto* edit = qobject_cast<QLineEdit*>(object))
            addCaption(captions, place + QStringLiteral(" placeholder"), edit->placeholderText());
        else if (auto* view = qobject_cast<QAbstractItemView*>(object)) {
            if (QAbstractItemModel* model = view->model())
                for (int c = 0; c < model->columnCount(); ++c)
                    addCaption(captions, place + QStringLiteral(" column %1").arg(c),
                               model->headerData(c, Qt::Horizontal).toString());
        }
        if (auto* widget = qobject_cast<QWidget*>(object))
            addCaption(captions, place + QStringLiteral(" toolTip"), widget->toolTip());
    }
    return captions;
}

// Captions that are the same in both languages on purpose: the program's name, codes,
// figures, masks and the language list's own names.
bool sameInBothLanguages(const QString& text)
{
    static const QRegularExpression twoLetters(QStringLiteral("[A-Za-z]{2,}"));
    // A date mask shown as a hint of what to type (DD/MM/BBBB) is the setting's own text.
    static const QRegularExpression dateMask(QStringLiteral("^[DMYB]+([/.-][DMYB]+)+$"));
    if (dateMask.match(text).hasMatch())
        return true;
    static const QStringList kept = {QStringLiteral("Brimvale"), QStringLiteral("English"),
                                     QStringLiteral("ภาษาไทย (Thai)"), QStringLiteral("BRIMVALE")};
    return !twoLetters.match(text).hasMatch() || kept.contains(text) ||
           std::any_of(kept.begin(), kept.end(), [&](const QString& k) { return text.contains(k); });
}

// A caption that does not fit its control: a label or button narrower than its text.
QStringList cutCaptions(QWidget* window, const QString& name)
{
    QStringList cut;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisible())
            continue;
        QString text;
        if (auto* label = qobject_cast<QLabel*>(widget);
            label && !label->wordWrap() && label->pixmap().isNull())
            text = label->text();
        else if (auto* button = qobject_cast<QPushButton*>(widget))
            text = button->text();
        if (text.isEmpty() || Qt::mightBeRichText(text))
            continue;
        if (widget->width() < widget->minimumSizeHint().width() ||
            widget->height() < widget->fontMetrics().height())
            cut.append(QStringLiteral("  %1 \"%2\": %3x%4, needs %5x%6")
                           .arg(placeOf(widget, window, name), text)
                           .arg(widget->width())
                           .arg(widget->height())
                           .arg(widget->minimumSizeHint().width())
                           .arg(widget->fontMetrics().height()));
    }
    return cut;
}

} // namespace

class TestThaiWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyCaptionHasThai();
    void captionsReadBackExactly_data();
    void captionsReadBackExactly();
    void captionsFitTheirControls();

private:
    // Opens every window in the language installed now and returns the captions of all.
    Captions walkTheProgram(QStringList* cut = nullptr);

    Captions m_english;
    Captions m_thai;
    QStringList m_cutEnglish;
    QStringList m_cutThai;
};

Captions TestThaiWindows::walkTheProgram(QStringList* cut)
{
    testing::TempDatabase database;
    database.exec(kFixture);
    testing::ScriptedMessages messages;
    std::unique_ptr<DataModule> module;
    std::unique_ptr<MainWindow> window = testing::startProgram(database.folder(), module);
    if (!window->startupSucceeded())
        qFatal("the program did not start: %s", qPrintable(messages.texts().join(u'\n')));
    window->resize(1024, 768);
    window->show();
    Captions captions = captionsOf(window.get(), QStringLiteral("MainWindow"));
    if (cut)
        *cut += cutCaptions(window.get(), QStringLiteral("MainWindow"));

    // Each modal window is looked at as it opens; the buttons named open the windows
    // behind them (the customer dialog from the customer list, the line dialog from
    // the editor), and each is then closed without saving.
    const QMap<QString, QString> opensFrom = {
        {QStringLiteral("CustomerList"), QStringLiteral("addButton")},
        {QStringLiteral("ProductList"), QStringLiteral("addButton")},
        {QStringLiteral("InvoiceWindow"), QStringLiteral("newLineButton")}};
    QStringList seen;
    messages.onModal = [&](QDialog* dialog) {
        const QString name = QString::fromLatin1(dialog->metaObject()->className());
        seen.append(name);
        dialog->resize(dialog->sizeHint().boundedTo(QSize(1024, 768)).expandedTo(dialog->minimumSize()));
        dialog->show();
        QCoreApplication::processEvents();
        captions.insert(captionsOf(dialog, name));
        if (cut)
            *cut += cutCaptions(dialog, name);
        if (opensFrom.contains(name))
            if (auto* button = dialog->findChild<QAbstractButton*>(opensFrom[name]))
                QTest::mouseClick(button, Qt::LeftButton);
        dialog->hide();
        return int(QDialog::Rejected);
    };
    for (const char* action :
         {"customersAction", "productsAction", "newInvoiceAction", "settingsAction", "aboutAction"}) {
        auto* command = window->findChild<QAction*>(QString::fromLatin1(action));
        if (!command)
            qFatal("no action %s", action);
        command->trigger();
    }
    const QStringList expected = {"CustomerList",  "CustomerDialog",    "ProductList",    "ProductDialog",
                                  "InvoiceWindow", "InvoiceLineDialog", "SettingsDialog", "AboutWindow"};
    for (const QString& name : expected)
        if (!seen.contains(name))
            qWarning("%s did not open (opened: %s)", qPrintable(name), qPrintable(seen.join(u' ')));
    window.reset();
    module.reset();
    return captions;
}

void TestThaiWindows::initTestCase()
{
    QApplication::setQuitOnLastWindowClosed(false);
    m_english = walkTheProgram(&m_cutEnglish);
    QVERIFY(data::installTranslations(*QCoreApplication::instance(), QLocale::Thai));
    m_thai = walkTheProgram(&m_cutThai);
}

void TestThaiWindows::everyCaptionHasThai()
{
    QStringList untranslated;
    for (auto it = m_english.cbegin(); it != m_english.cend(); ++it) {
        const QString thai = m_thai.value(it.key());
        if (thai == it.value() && !sameInBothLanguages(thai))
            untranslated.append(QStringLiteral("  %1: \"%2\"").arg(it.key(), it.value()));
    }
    QVERIFY2(untranslated.isEmpty(),
             qPrintable(QStringLiteral("%1 caption(s) without Thai (window/control property: English):\n%2")
                            .arg(untranslated.size())
                            .arg(untranslated.join(u'\n'))));
    QVERIFY(m_english.size() > 150);
    QCOMPARE(m_thai.size(), m_english.size());
}

void TestThaiWindows::captionsReadBackExactly_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control"); // object name and property; "" is the window's title
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("thai");

    // clang-format off
    QTest::newRow("the invoice menu") << "MainWindow" << "invoicesMenu title" << "&Invoices" << "ใบกำกับภาษี (&I)";
    QTest::newRow("a new invoice") << "MainWindow" << "newInvoiceAction text" << "New Invoice..." << "สร้างใบกำกับภาษี...";
    QTest::newRow("the editor's save button") << "InvoiceWindow" << "saveInvoiceButton text" << "&Save Invoice" << "บันทึกใบกำกับภาษี (&S)";
    QTest::newRow("the grand total") << "InvoiceWindow" << "totalInvoiceLabel text" << "Total Invoice" << "ยอดรวมสุทธิ";
    QTest::newRow("the settings title") << "SettingsDialog" << "" << "Settings" << "ตั้งค่าระบบ";
    QTest::newRow("the customer's TAX ID") << "CustomerDialog" << "customerTaxIDLabel text" << "TAX ID" << "เลขประจำตัวผู้เสียภาษี";
    QTest::newRow("a question's Yes") << "" << "" << "&Yes" << "ใช่ (&Y)";
    // clang-format on
}

void TestThaiWindows::captionsReadBackExactly()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, english);
    QFETCH(QString, thai);
    if (window.isEmpty()) {
        // Qt's own button of every question, from the program's catalogue.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", english.toUtf8().constData()), thai);
        return;
    }
    QString place = window + QStringLiteral(" windowTitle");
    if (!control.isEmpty()) {
        place.clear();
        for (const QString& key : m_english.keys())
            if (key.startsWith(window + u'/') && key.endsWith(u'/' + control))
                place = key;
    }
    QVERIFY2(m_english.contains(place), qPrintable(QStringLiteral("%1 has no %2").arg(window, control)));
    QCOMPARE(m_english.value(place), english);
    QCOMPARE(m_thai.value(place), thai);
}

void TestThaiWindows::captionsFitTheirControls()
{
    QVERIFY2(m_cutEnglish.isEmpty(), qPrintable(QStringLiteral("In English:\n") + m_cutEnglish.join(u'\n')));
    QVERIFY2(m_cutThai.isEmpty(), qPrintable(QStringLiteral("In Thai:\n") + m_cutThai.join(u'\n')));
}

QTEST_MAIN(TestThaiWindows)
#include "tst_thai_windows.moc"
