// How an address of a database on a server is read, and what the program shows of it.
#include "data/DatabaseAddress.h"

#include <gtest/gtest.h>

namespace meridell::data {
namespace {

using Engine = DatabaseAddress::Engine;

TEST(ServerAddressTest, TheAddressNamesServerDatabaseUserAndOptions) {
    struct Case {
        QString text;
        Engine engine;
        QString host;
        int port;
        QString database;
        QString user;
        QString password;
    };
    const Case cases[] = {
        {"postgresql://office.example/projects", Engine::Postgres, "office.example", -1, "projects", "", ""},
        {"postgres://office.example:5433/projects", Engine::Postgres, "office.example", 5433, "projects", "",
         ""},
        {"PostgreSQL://clerk@10.0.0.5/plan2024", Engine::Postgres, "10.0.0.5", -1, "plan2024", "clerk", ""},
        {"postgresql://clerk:s%40cret@h/db", Engine::Postgres, "h", -1, "db", "clerk", "s@cret"},
        {"postgresql://[::1]:6543/db", Engine::Postgres, "::1", 6543, "db", "", ""},
        {"postgresql://u@/db?host=%2Fvar%2Frun%2Fpg&port=7000", Engine::Postgres, "/var/run/pg", 7000, "db",
         "u", ""},
        {"postgresql:///db?host=/tmp/sock", Engine::Postgres, "/tmp/sock", -1, "db", "", ""},
        {"postgresql://h/%E9%A1%B9%E7%9B%AE", Engine::Postgres, "h", -1, "项目", "", ""},
        {"postgresql://h/", Engine::None, "", -1, "", "", ""},
        {"postgresql://h", Engine::None, "", -1, "", "", ""},
        {"postgresql://h/a/b", Engine::None, "", -1, "", "", ""},
        {"postgresql://h/db#part", Engine::None, "", -1, "", "", ""},
        {"postgresql://h:port/db", Engine::None, "", -1, "", "", ""},
        {"pgsql://h/db", Engine::Other, "", -1, "", "", ""},
    };
    for (const Case& c : cases) {
        const DatabaseAddress a = DatabaseAddress::parse(c.text);
        const std::string text = c.text.toStdString();
        EXPECT_EQ(a.engine, c.engine) << text;
        EXPECT_EQ(a.host, c.host) << text;
        EXPECT_EQ(a.port, c.port) << text;
        EXPECT_EQ(a.database, c.database) << text;
        EXPECT_EQ(a.user, c.user) << text;
        EXPECT_EQ(a.password, c.password) << text;
        EXPECT_EQ(a.isServer(), c.engine == Engine::Postgres) << text;
        EXPECT_TRUE(a.path.isEmpty()) << text;
        EXPECT_EQ(a.text, c.text);
    }
}

TEST(ServerAddressTest, QueryOptionsAreKeptInOrder) {
    const DatabaseAddress a =
        DatabaseAddress::parse("postgresql://h/db?sslmode=require&connect_timeout=7&application_name=x%20y");
    ASSERT_EQ(a.options.size(), 3);
    EXPECT_EQ(a.options[0], qMakePair(QStringLiteral("sslmode"), QStringLiteral("require")));
    EXPECT_EQ(a.option("connect_timeout"), "7");
    EXPECT_EQ(a.option("application_name"), "x y");
    EXPECT_EQ(a.option("sslcert"), "");
}

TEST(ServerAddressTest, TheDescriptionNamesServerAndDatabaseAndNeverThePassword) {
    const std::pair<QString, QString> cases[] = {
        {"postgresql://office.example:5433/projects", "服务器 office.example:5433 上的数据库 projects"},
        {"postgresql://clerk:hidden@office.example/projects", "服务器 office.example 上的数据库 projects"},
        {"postgresql:///projects", "服务器 localhost 上的数据库 projects"},
        {"/home/office/project.mdb", "/home/office/project.mdb"},
        {"sqlite:///home/office/project.mdb", "/home/office/project.mdb"},
    };
    for (const auto& [text, described] : cases) {
        const DatabaseAddress a = DatabaseAddress::parse(text);
        EXPECT_EQ(a.describe(), described) << text.toStdString();
        EXPECT_FALSE(a.describe().contains("hidden"));
        EXPECT_FALSE(a.shownText().contains("hidden")) << a.shownText().toStdString();
    }
    EXPECT_EQ(DatabaseAddress::parse("postgresql://h/db?sslmode=require").shownText(),
              "postgresql://h/db?sslmode=require");
}

}  // namespace
}  // namespace meridell::data
