// SQL Server connections through FreeTDS: to a loopback port where nothing
// listens (what the layer above sees of a refused connection), and to a
// listener that reads the login packet (what reaches the server).

#include "platform/ado/ado_connection.h"
#include "platform/ado/connection_string.h"
#include "platform/core/runtime_error.h"
#include "support/pg_server.h"
#include "support/scoped_env.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

TEST(OdbcFreeTds, RefusedConnectionGivesEveryRecordAsAProviderFailure) {
    const int port = testsupport::FreeLoopbackPort();
    ASSERT_GT(port, 0);
    for (const QString& server : {QStringLiteral("127.0.0.1,%1"), QStringLiteral("127.0.0.1:%1")}) {
        auto conn = std::make_shared<plat::Connection>();
        const QString text = QStringLiteral("PROVIDER=SQLOLEDB;Server=%1;Database =GESTION;UId=sa;Pwd=Secreto9;")
                                 .arg(server.arg(port));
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
        EXPECT_EQ(description, conn->errors().Item(0).Description);
        EXPECT_FALSE(description.contains(QLatin1String("Secreto9")));
    }
}

// ---- what FreeTDS sends: a loopback listener that reads the login packet

namespace {

// Accepts one connection, answers the pre-login packet (no encryption) and
// decodes the login packet that follows: the user, password and database
// as the server would read them.
class TdsLoginListener {
public:
    struct Login {
        QString user, password, database;
    };

    TdsLoginListener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            ::listen(fd_, 4) != 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~TdsLoginListener() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (fd_ >= 0) ::close(fd_);
    }
    TdsLoginListener(const TdsLoginListener&) = delete;
    TdsLoginListener& operator=(const TdsLoginListener&) = delete;

    int port() const { return port_; }
    // Waits for the listener to finish; the login, or nothing when none came.
    std::optional<Login> login() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        return login_;
    }
    bool connected() const { return connected_; }

private:
    static bool readAll(int fd, unsigned char* data, std::size_t size) {
        std::size_t got = 0;
        while (got < size) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 10000) <= 0) return false;
            const ssize_t n = ::read(fd, data + got, size - got);
            if (n <= 0) return false;
            got += static_cast<std::size_t>(n);
        }
        return true;
    }
    // One TDS message (its packets joined): type and payload.
    static bool readMessage(int fd, unsigned char& type, std::vector<unsigned char>& payload) {
        payload.clear();
        for (;;) {
            unsigned char header[8];
            if (!readAll(fd, header, 8)) return false;
            type = header[0];
            const std::size_t length = (std::size_t(header[2]) << 8) | header[3];
            if (length < 8) return false;
            const std::size_t start = payload.size();
            payload.resize(start + length - 8);
            if (!readAll(fd, payload.data() + start, length - 8)) return false;
            if (header[1] & 0x01) return true;  // end of message
        }
    }
    static QString ucs2(const std::vector<unsigned char>& p, std::size_t at, bool password) {
        const std::size_t offset = p[at] | (std::size_t(p[at + 1]) << 8);
        const std::size_t chars = p[at + 2] | (std::size_t(p[at + 3]) << 8);
        QString out;
        for (std::size_t i = 0; i < chars && offset + 2 * i + 1 < p.size(); ++i) {
            unsigned char lo = p[offset + 2 * i], hi = p[offset + 2 * i + 1];
            if (password) {  // the login packet's obfuscation: nibbles swapped, XOR 0xA5
                auto clear = [](unsigned char b) {
                    b ^= 0xA5;
                    return static_cast<unsigned char>(((b << 4) & 0xF0) | (b >> 4));
                };
                lo = clear(lo);
                hi = clear(hi);
            }
            out += QChar(static_cast<char16_t>(lo | (hi << 8)));
        }
        return out;
    }
    void serve() {
        int client = -1;
        while (!stop_ && client < 0) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 100) > 0) client = ::accept(fd_, nullptr, nullptr);
        }
        if (client < 0) return;
        connected_ = true;
        unsigned char type = 0;
        std::vector<unsigned char> payload;
        while (readMessage(client, type, payload)) {
            if (type == 0x12) {  // pre-login: version 15.0, encryption not supported
                const unsigned char reply[] = {0x04, 0x01, 0x00, 0x1a, 0x00, 0x00, 0x01, 0x00,  // header, 26 bytes
                                               0x00, 0x00, 0x0b, 0x00, 0x06,                    // VERSION at 11, 6 bytes
                                               0x01, 0x00, 0x11, 0x00, 0x01,                    // ENCRYPTION at 17, 1 byte
                                               0xff,                                            // end of options
                                               0x0f, 0x00, 0x07, 0xd0, 0x00, 0x00,              // 15.0.2000
                                               0x02};                                           // not supported
                if (::write(client, reply, sizeof(reply)) != static_cast<ssize_t>(sizeof(reply))) break;
                continue;
            }
            if (type == 0x10 && payload.size() >= 94) {  // login: offsets and lengths from byte 36
                login_ = Login{ucs2(payload, 40, false), ucs2(payload, 44, true), ucs2(payload, 68, false)};
            }
            break;
        }
        ::close(client);
    }

    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> connected_{false};
    std::optional<Login> login_;
};

// Opens a SQL Server connection through FreeTDS on the listener; the
// connection itself fails (the listener answers no login).
QString OpenOnListener(const TdsLoginListener& listener, const QString& database, const QString& user,
                       const QString& password) {
    ScopedEnv driver("CRP_ODBC_SQLSERVER_DRIVER", "FreeTDS");
    ScopedEnv timeout("CRP_ODBC_LOGIN_TIMEOUT", "5");
    auto conn = std::make_shared<plat::Connection>();
    const QString text = QStringLiteral("Provider=SQLOLEDB;Server=127.0.0.1,%1;Database=%2;UId=%3;Pwd=%4;")
                             .arg(listener.port())
                             .arg(plat::ConnectionString::quoteValue(database), plat::ConnectionString::quoteValue(user),
                                  plat::ConnectionString::quoteValue(password));
    try {
        conn->Open(text);
    } catch (const plat::RuntimeError& e) {
        return e.Description();
    }
    return QStringLiteral("<opened>");
}

}  // namespace

// Values with the characters of the ODBC string's syntax reach the server
// exactly as given.
TEST(OdbcFreeTds, TheLoginPacketCarriesTheValuesAsGiven) {
    struct Case {
        QString database, user, password;
    };
    const Case cases[] = {
        {"GESTION", "ana", "Secreto9"},
        {"Caja;Uno", "o'neil", "a;b=c{d"},
        {"Ñandú", "usuario con blancos", "{x"},
    };
    for (const Case& c : cases) {
        TdsLoginListener listener;
        ASSERT_GT(listener.port(), 0);
        OpenOnListener(listener, c.database, c.user, c.password);
        const auto login = listener.login();
        ASSERT_TRUE(login.has_value()) << c.password.toStdString();
        EXPECT_EQ(login->user, c.user);
        EXPECT_EQ(login->password, c.password);
        EXPECT_EQ(login->database, c.database);
    }
}

// A "}" would reach the server changed, or end the value and let the rest
// choose another login or database: the connection is refused before any
// packet is sent, with a message that does not show the value.
TEST(OdbcFreeTds, AClosingBraceIsRefusedBeforeConnecting) {
    struct Case {
        QString database, user, password;
    };
    const Case cases[] = {
        {"GESTION", "ana", "ab}c"},
        {"GESTION", "ana", "x};UID={sa"},
        {"GESTION};DATABASE={master", "ana", "x"},
    };
    for (const Case& c : cases) {
        TdsLoginListener listener;
        ASSERT_GT(listener.port(), 0);
        const QString message = OpenOnListener(listener, c.database, c.user, c.password);
        EXPECT_TRUE(message.contains("FreeTDS") && message.contains("\"}\"")) << message.toStdString();
        EXPECT_FALSE(message.contains(c.password) && c.password != "x") << message.toStdString();
        EXPECT_FALSE(listener.login().has_value());
        EXPECT_FALSE(listener.connected());
    }
}
