// A SQL Server connection through FreeTDS to a loopback port where nothing
// listens: what the layer above sees of a refused connection.

#include "platform/ado_connection.h"
#include "platform/runtime_error.h"
#include "support/pg_server.h"

#include <gtest/gtest.h>

#include <memory>

// Both forms of the port, after a comma and after a colon, are tried against a free loopback port
// where nothing listens. Each must raise the same number and stay closed. Every error item must
// mention FreeTDS, and at least one must carry a connection-failure SQLState (08001 or 08S01).
TEST(OdbcFreeTds, RefusedConnectionGivesEveryRecordAsAProviderFailure) {
    const int port = testsupport::FreeLoopbackPort();
    ASSERT_GT(port, 0);
    for (const QString& server : {QStringLiteral("127.0.0.1,%1"), QStringLiteral("127.0.0.1:%1")}) {
        auto conn = std::make_shared<plat::Connection>();
        // The password in this text must appear in no error item's description and not in the
        // raised description.
        const QString text = QStringLiteral("PROVIDER=SQLOLEDB;Server=%1;Database =GESTION;UId=sa;Pwd=Secreto9;")
                                 .arg(server.arg(port));
        // number stays 0 if Open does not raise, which then fails the check below.
        long number = 0;
        QString description;
        try {
            conn->Open(text);
        } catch (const plat::RuntimeError& e) {
            number = e.Number();
            description = e.Description();
        }
        EXPECT_EQ(number, -2147467259) << server.toStdString();
        EXPECT_EQ(conn->State(), plat::adStateClosed);
        ASSERT_GE(conn->errors().Count(), 1);
        bool connectState = false;
        for (const plat::ErrorItem& item : conn->errors().items()) {
            EXPECT_EQ(item.Number, -2147467259) << item.SQLState.toStdString();
            EXPECT_TRUE(item.Description.contains(QLatin1String("FreeTDS"))) << item.Description.toStdString();
            EXPECT_FALSE(item.Description.contains(QLatin1String("Secreto9")));
            connectState = connectState || item.SQLState == QLatin1String("08001") || item.SQLState == QLatin1String("08S01");
        }
        EXPECT_TRUE(connectState);
        // The raised description is the same text as the first item in the error list.
        EXPECT_EQ(description, conn->errors().Item(0).Description);
        EXPECT_FALSE(description.contains(QLatin1String("Secreto9")));
    }
}
