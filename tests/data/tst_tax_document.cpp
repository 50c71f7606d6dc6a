// The rules of tax documents: the stored codes, which action each state allows
// and what it leads to, and the figures of a credit or debit note.

#include "data/tax_document.h"

#include <QtTest>

using data::DocumentAction;
using data::DocumentState;
using data::DocumentType;

// Lets the three enums be QTest columns and be read back with QFETCH.
Q_DECLARE_METATYPE(data::DocumentAction)
Q_DECLARE_METATYPE(data::DocumentState)
Q_DECLARE_METATYPE(data::DocumentType)

class TestTaxDocument : public QObject
{
    Q_OBJECT

private slots:
    void storedCodes_data()
    {
        QTest::addColumn<QString>("code");
        // -1 stands for "not read as any type"; the same for states below.
        QTest::addColumn<int>("type");  // -1: not a type
        QTest::addColumn<int>("state"); // -1: not a state
        QTest::newRow("tax invoice") << "INV" << int(DocumentType::Invoice) << -1;
        QTest::newRow("credit note") << "CN" << int(DocumentType::CreditNote) << -1;
        QTest::newRow("debit note") << "DN" << int(DocumentType::DebitNote) << -1;
        QTest::newRow("draft") << "draft" << -1 << int(DocumentState::Draft);
        QTest::newRow("issued") << "issued" << -1 << int(DocumentState::Issued);
        QTest::newRow("cancelled") << "cancelled" << -1 << int(DocumentState::Cancelled);
        // Codes are matched exactly: case and leading blanks make a code unknown to both readers.
        QTest::newRow("a type in another case is not read as one") << "cn" << -1 << -1;
        QTest::newRow("a state in another case is not read as one") << "Issued" << -1 << -1;
        QTest::newRow("blanks are not trimmed away") << " INV" << -1 << -1;
        QTest::newRow("empty") << "" << -1 << -1;
    }
    void storedCodes()
    {
        QFETCH(QString, code);
        QFETCH(int, type);
        QFETCH(int, state);
        // Every code is given to both readers; each row expects at most one of them to succeed.
        const auto readType = data::typeFromCode(code);
        const auto readState = data::stateFromCode(code);
        // An empty result compares as -1, so "not read" is checked too.
        QCOMPARE(readType ? int(*readType) : -1, type);
        QCOMPARE(readState ? int(*readState) : -1, state);
        // A code read as a type or state must be written back exactly as it was stored.
        if (readType)
            QCOMPARE(data::typeCode(*readType), code); // read back as stored
        if (readState)
            QCOMPARE(data::stateCode(*readState), code);
    }

    void actionsByState_data()
    {
        QTest::addColumn<DocumentAction>("action");
        QTest::addColumn<DocumentType>("type");
        QTest::addColumn<DocumentState>("state");
        // Whether the document was ever issued, kept apart from its state: a draft can carry an
        // earlier issue.
        QTest::addColumn<bool>("everIssued");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<DocumentState>("after");
        const auto inv = DocumentType::Invoice;
        const auto cn = DocumentType::CreditNote;
        const auto draft = DocumentState::Draft;
        const auto issued = DocumentState::Issued;
        const auto cancelled = DocumentState::Cancelled;
        // clang-format off
        QTest::newRow("a draft is edited as before") << DocumentAction::Edit << inv << draft << false << true << draft;
        QTest::newRow("an issued invoice is not changed") << DocumentAction::Edit << inv << issued << true << false << issued;
        QTest::newRow("a cancelled invoice is not changed") << DocumentAction::Edit << inv << cancelled << true << false << cancelled;
        QTest::newRow("a draft never issued may be deleted") << DocumentAction::Delete << inv << draft << false << true << draft;
        QTest::newRow("an issued invoice is kept") << DocumentAction::Delete << inv << issued << true << false << issued;
        QTest::newRow("a cancelled invoice is kept") << DocumentAction::Delete << inv << cancelled << true << false << cancelled;
        // Back in draft, but once issued it may not be deleted.
        QTest::newRow("a draft that carries an issue is kept") << DocumentAction::Delete << inv << draft << true << false << draft;
        QTest::newRow("an issued note is kept") << DocumentAction::Delete << cn << issued << true << false << issued;
        QTest::newRow("the first print issues a draft") << DocumentAction::Issue << inv << draft << false << true << issued;
        // Issuing an issued document is allowed and changes nothing, so reprints pass.
        QTest::newRow("a reprint leaves it issued") << DocumentAction::Issue << inv << issued << true << true << issued;
        QTest::newRow("a cancelled document is not issued again") << DocumentAction::Issue << inv << cancelled << true << false << cancelled;
        QTest::newRow("an issued invoice is cancelled") << DocumentAction::Cancel << inv << issued << true << true << cancelled;
        QTest::newRow("a draft is deleted, not cancelled") << DocumentAction::Cancel << inv << draft << false << false << draft;
        QTest::newRow("cancelled once only") << DocumentAction::Cancel << inv << cancelled << true << false << cancelled;
        QTest::newRow("an issued note is cancelled") << DocumentAction::Cancel << cn << issued << true << true << cancelled;
        // Replacing leaves the original cancelled; notes cannot be replaced.
        QTest::newRow("an issued invoice is replaced") << DocumentAction::cancelAndReplace << inv << issued << true << true << cancelled;
        QTest::newRow("a draft is not replaced") << DocumentAction::cancelAndReplace << inv << draft << false << false << draft;
        QTest::newRow("a note is not replaced") << DocumentAction::cancelAndReplace << cn << issued << true << false << issued;
        QTest::newRow("a note against an issued invoice") << DocumentAction::MakeNote << inv << issued << true << true << issued;
        QTest::newRow("no note against a draft") << DocumentAction::MakeNote << inv << draft << false << false << draft;
        QTest::newRow("no note against a cancelled invoice") << DocumentAction::MakeNote << inv << cancelled << true << false << cancelled;
        QTest::newRow("no note against a note") << DocumentAction::MakeNote << cn << issued << true << false << issued;
        // clang-format on
    }
    void actionsByState()
    {
        QFETCH(DocumentAction, action);
        QFETCH(DocumentType, type);
        QFETCH(DocumentState, state);
        QFETCH(bool, everIssued);
        QFETCH(bool, allowed);
        QFETCH(DocumentState, after);
        // The action is judged against the type, state and past issue together; an empty refusal
        // means allowed.
        const QString refusal = data::refusalOf(action, {type, state, everIssued});
        QCOMPARE(refusal.isEmpty(), allowed);
        // The state after is checked only for allowed actions; a refused one has no next state.
        if (allowed)
            QCOMPARE(data::stateAfter(action, state), after);
    }

    void figuresOfANote_data()
    {
        QTest::addColumn<DocumentType>("type");
        QTest::addColumn<double>("currentValue");
        QTest::addColumn<double>("noteValue");
        QTest::addColumn<double>("noteVat");
        // The row fails unless the refusal text contains this word.
        QTest::addColumn<QString>("refused"); // a word of the refusal; empty when the note stands
        QTest::addColumn<double>("correctValue");
        const auto cn = DocumentType::CreditNote;
        const auto dn = DocumentType::DebitNote;
        // clang-format off
        QTest::newRow("goods returned") << cn << 1000.0 << 200.0 << 14.0 << "" << 800.0;
        QTest::newRow("the whole value credited") << cn << 1000.0 << 1000.0 << 70.0 << "" << 0.0;
        // 1000.01 is one satang over the 1000 left, so the note is refused.
        QTest::newRow("one satang above the value left") << cn << 1000.0 << 1000.01 << 70.0 << "left" << 0.0;
        // 1000.004 rounds to 1000.00, so it takes exactly what is left.
        QTest::newRow("a rounding crumb below a satang is no excess") << cn << 1000.0 << 1000.004 << 70.0 << "" << 0.0;
        // These rows expect 1000 with 700 already credited to leave 300, too little for a note of
        // 400.
        QTest::newRow("after earlier credit notes")
            << cn << data::currentInvoiceValue(1000, 0, 700) << 400.0 << 28.0 << "left" << 0.0;
        // A debit of 500 makes 1000 + 500 − 700 = 800 left, so a credit of 800 stands and brings
        // the value to 0.
        QTest::newRow("a debit note raises what may be credited")
            << cn << data::currentInvoiceValue(1000, 500, 700) << 800.0 << 56.0 << "" << 0.0;
        // A debit note adds: 1000 + 150.5 = 1150.5.
        QTest::newRow("a price raised") << dn << 1000.0 << 150.5 << 10.54 << "" << 1150.5;
        QTest::newRow("a debit note has no upper limit") << dn << 10.0 << 5000.0 << 350.0 << "" << 5010.0;
        QTest::newRow("a note of no value") << cn << 1000.0 << 0.0 << 0.0 << "no value" << 0.0;
        // Zero, negative and NaN amounts share the "no value" refusal.
        QTest::newRow("a negative difference") << dn << 1000.0 << -50.0 << -3.5 << "no value" << 0.0;
        QTest::newRow("an amount that is not a number") << cn << 1000.0 << qQNaN() << 0.0 << "no value" << 0.0;
        QTest::newRow("an invoice is not a note") << DocumentType::Invoice << 1000.0 << 10.0 << 0.7 << "not a credit" << 0.0;
        // clang-format on
    }
    void figuresOfANote()
    {
        QFETCH(DocumentType, type);
        QFETCH(double, currentValue);
        QFETCH(double, noteValue);
        QFETCH(double, noteVat);
        QFETCH(QString, refused);
        QFETCH(double, correctValue);
        QString refusal;
        const data::NoteFigures figures =
            data::figuresOfNote(type, currentValue, noteValue, noteVat, &refusal);
        if (!refused.isEmpty()) {
            QVERIFY2(refusal.contains(refused), qPrintable(refusal));
            // A refused note carries no difference.
            QCOMPARE(figures.difference, 0.0);
            return;
        }
        QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
        // Every figure is rounded to the satang; the corrected value is compared as given: 1000 −
        // 200 = 800 for goods returned.
        QCOMPARE(figures.originalValue, data::roundToSatang(currentValue));
        QCOMPARE(figures.difference, data::roundToSatang(noteValue));
        QCOMPARE(figures.vat, data::roundToSatang(noteVat));
        QCOMPARE(figures.correctValue, correctValue);
    }

    void theRefusalNamesWhatIsLeft()
    {
        QString refusal;
        // 450 is above the 300 left, so the refusal gives both amounts with two decimals.
        data::figuresOfNote(DocumentType::CreditNote, 300, 450, 31.5, &refusal);
        QCOMPARE(refusal,
                 QString("A credit note cannot take more than the value left on the invoice: 300.00 is "
                         "left, the note takes 450.00."));
    }

    void vatOnTheDifference_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("vat");
        QTest::newRow("seven percent") << 200.0 << 7.0 << 14.0;
        // 0.5 × 7% = 0.035, which rounds half up to 0.04.
        QTest::newRow("to the satang, half up") << 0.5 << 7.0 << 0.04; // 0.035
        QTest::newRow("no VAT") << 200.0 << 0.0 << 0.0;
        // 12345678.91 × 7% = 864197.5237, rounded to 864197.52.
        QTest::newRow("a large difference stays exact to the satang") << 12345678.91 << 7.0 << 864197.52;
    }
    void vatOnTheDifference()
    {
        QFETCH(double, amount);
        QFETCH(double, rate);
        QFETCH(double, vat);
        // QCOMPARE on doubles is fuzzy, so this checks the satang rounding rather than the exact
        // bits.
        QCOMPARE(data::vatOn(amount, rate), vat);
    }
};

QTEST_MAIN(TestTaxDocument)
#include "tst_tax_document.moc"
