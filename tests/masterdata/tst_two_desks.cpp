// One process, two desks: each window works on the data module it was given, so
// what is typed at one desk is stored in that desk's file and nowhere else.
#include "data/app_settings.h"
#include "data/data_module.h"
#include "masterdata/customer_dialog.h"
#include "test_support.h"

#include <QPushButton>
#include <QTest>

using testing::retype;
using testing::rowsOfFile;

class TestTwoDesks : public QObject
{
    Q_OBJECT
private slots:
    void aCustomerTypedAtOneDeskIsStoredInThatDesksFileOnly()
    {
        testing::DataModuleFixture deskA;
        testing::TempDatabase fileB;
        std::unique_ptr<DataModule> deskB = testing::openDataModule(fileB.path());
        const QString customers = QStringLiteral("SELECT customer_id, customer_name FROM tcustomer");

        // Desk B opened last; desk A's window must still write to desk A's file.
        for (const auto& [module, name] :
             {std::pair<DataModule*, QString>{deskA.module.get(), "Desk A buyer"},
              std::pair<DataModule*, QString>{deskB.get(), "Desk B buyer"}}) {
            module->customers->open();
            module->customers->insert();
            CustomerDialog dialog(*module);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            retype(dialog.findChild<QWidget*>("customerName"), name);
            QTest::mouseClick(dialog.findChild<QPushButton*>("saveButton"), Qt::LeftButton);
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        QCOMPARE(rowsOfFile(deskA.db.path(), customers), QStringList{"CUS-0000001|Desk A buyer"});
        QCOMPARE(rowsOfFile(fileB.path(), customers), QStringList{"CUS-0000001|Desk B buyer"});
        QVERIFY(deskA.messages.shown.isEmpty());
    }
};

QTEST_MAIN(TestTwoDesks)
#include "tst_two_desks.moc"
