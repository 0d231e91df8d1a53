#include "app/core/OfficeDatabase.h"
#include "common/core/Error.h"
#include "data/DatabaseAddress.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace meridell::app {
namespace {

using Source = OfficeDatabaseChoice::Source;

const QString kServer =
    QStringLiteral("postgresql://staff@db.office.example:5433/office?sslmode=verify-full");
const QString kOther = QStringLiteral("postgres://clerk@10.0.0.7/archive");

// A settings file holding `content` as written by hand; no file at all for a null content.
class SettingsFile {
public:
    explicit SettingsFile(const QByteArray& content) {
        if (content.isNull()) {
            return;
        }
        QFile file(path());
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QString path() const { return folder_.path() + QStringLiteral("/meridell.ini"); }

private:
    QTemporaryDir folder_;
};

QByteArray settingOf(const QString& value) {
    return "[office]\ndatabase=" + value.toUtf8() + "\n";
}

// The option wins over the setting, an empty or blank value counts as not given, and without
// either the program keeps its own file.
TEST(OfficeDatabaseTest, ChoosesTheOptionThenTheSettingThenTheProgramsFile) {
    struct Case {
        const char* what;
        QStringList arguments;
        QByteArray settings;  // null: no settings file
        Source source;
        QString address;
    };
    const Case cases[] = {
        {"neither", {}, QByteArray(), Source::ProgramFile, {}},
        {"option only", {"--database", kServer}, QByteArray(), Source::Option, kServer},
        {"option with =", {"--database=" + kServer}, QByteArray(), Source::Option, kServer},
        {"setting only", {}, settingOf(kServer), Source::Setting, kServer},
        {"both: the option wins", {"--database", kOther}, settingOf(kServer), Source::Option, kOther},
        {"empty option, the setting", {"--database", ""}, settingOf(kServer), Source::Setting, kServer},
        {"blank option, no setting", {"--database", "  "}, QByteArray(), Source::ProgramFile, {}},
        {"empty setting", {}, settingOf(""), Source::ProgramFile, {}},
        {"blank quoted setting", {}, "[office]\ndatabase=\"  \"\n", Source::ProgramFile, {}},
        {"a file without the setting", {}, "[office]\nother=1\n", Source::ProgramFile, {}},
        {"a setting of another group", {}, "[general]\ndatabase=x.mdb\n", Source::ProgramFile, {}},
        {"an empty file", {}, "", Source::ProgramFile, {}},
        {"spaces around the option", {"--database", " " + kServer + " "}, {}, Source::Option, kServer},
        {"a quoted setting with a comma",
         {},
         "[office]\ndatabase=\"postgresql:///office?host=/run/pg&options=-c%20a=1,2\"\n",
         Source::Setting,
         "postgresql:///office?host=/run/pg&options=-c%20a=1,2"},
        {"a SQLite file by the option",
         {"--database", "/srv/office/project.mdb"},
         {},
         Source::Option,
         "/srv/office/project.mdb"},
        {"a sqlite: address by the setting",
         {},
         settingOf("sqlite:///srv/p.mdb"),
         Source::Setting,
         "sqlite:///srv/p.mdb"},
    };
    for (const Case& c : cases) {
        const SettingsFile settings(c.settings);
        const OfficeDatabaseChoice got =
            officeDatabaseAddress(QStringList{"meridell"} + c.arguments, settings.path());
        EXPECT_EQ(got.source, c.source) << c.what;
        EXPECT_EQ(got.address, c.address) << c.what;
    }
    EXPECT_EQ(officeDatabaseAddress(QStringList{"meridell"}, QString()).source, Source::ProgramFile)
        << "no settings path at all";
}

// What cannot be used is refused with a Chinese message that says where it was given and names
// the address, never with its password.
TEST(OfficeDatabaseTest, RefusesWhatNamesNoOfficeDatabase) {
    struct Case {
        const char* what;
        QStringList arguments;
        QByteArray settings;
        QStringList said;  // parts of the message
    };
    const Case cases[] = {
        {"a port out of range",
         {"--database", "postgresql://staff:geheim@db:99999/office"},
         {},
         {"命令行选项 --database", "postgresql://staff@db:99999/office", "端口“99999”"}},
        {"a port that is no number", {"--database", "postgresql://db:abc/office"}, {}, {"端口“abc”"}},
        {"a port option that is no number", {"--database", "postgresql:///o?port=x"}, {}, {"端口“x”"}},
        {"two hosts", {"--database", "postgresql://a:5432,b:5433/office"}, {}, {"一台服务器"}},
        {"a space in the host", {"--database", "postgresql://db office/x"}, {}, {"写法有误"}},
        {"a fragment", {"--database", "postgresql://db/office#x"}, {}, {"“#”"}},
        {"no slashes", {"--database", "postgresql:office"}, {}, {"postgresql:// 开头"}},
        {"another engine", {"--database", "mysql://db/office"}, {}, {"mysql://db/office", "postgresql://"}},
        {"a sqlite: address of another machine", {"--database", "sqlite://far/p.mdb"}, {}, {"本机"}},
        {"a faulty setting",
         {},
         settingOf("postgresql://staff:geheim@db:0/office"),
         {"设置文件", "office/database", "postgresql://staff@db:0/office", "端口“0”"}},
        {"an unquoted setting with two hosts",
         {},
         settingOf("postgresql://a,b/office"),
         {"postgresql://a,b/office", "一台服务器"}},
        {"an unknown option", {"--databse", "x.mdb"}, {}, {"无法读取命令行"}},
        {"an option without its value", {"--database"}, {}, {"无法读取命令行"}},
        {"an address without the option",
         {"postgresql://staff:geheim@db/office"},
         {},
         {"多余的参数", "postgresql://staff@db/office", "--database"}},
        {"a faulty option over a good setting",
         {"--database", "ftp://x"},
         settingOf(kServer),
         {"--database"}},
    };
    for (const Case& c : cases) {
        const SettingsFile settings(c.settings);
        try {
            officeDatabaseAddress(QStringList{"meridell"} + c.arguments, settings.path());
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const Error& e) {
            for (const QString& part : c.said) {
                EXPECT_TRUE(e.text().contains(part)) << c.what << ": " << e.text().toStdString();
            }
            EXPECT_FALSE(e.text().contains(QStringLiteral("geheim"))) << c.what;
            EXPECT_GE(e.text().front().unicode(), 0x2e80) << c.what << ": the message opens in Chinese";
        }
    }
}

TEST(OfficeDatabaseTest, TakesAllThatLibpqReadsAsOneServerAndOneDatabase) {
    const QString accepted[] = {
        "postgresql://",
        "postgresql:///office",
        "postgresql://db",
        "postgresql://db:/office",
        "postgresql://[::1]:5432/office",
        "postgresql://staff:p%40ss@db.office.example/office?sslmode=verify-full&sslrootcert=/etc/ca.pem",
        "postgresql:///office?host=/var/run/postgresql&port=5433",
        "POSTGRESQL://DB/Office",
        "postgres://db/%E9%A1%B9%E7%9B%AE",
        "project.mdb",
        "/srv/office/project.mdb",
        "sqlite:relative/project.mdb",
    };
    for (const QString& address : accepted) {
        EXPECT_EQ(addressFault(address), QString()) << address.toStdString();
    }
}

TEST(OfficeDatabaseTest, LeavesOutThePasswordWhereverItStands) {
    const struct {
        QString given;
        QString shown;
    } cases[] = {
        {"postgresql://staff:geheim@db/office", "postgresql://staff@db/office"},
        {"postgresql://:geheim@db/office", "postgresql://@db/office"},
        {"postgresql://staff:ge@heim@db:5432/office", "postgresql://staff@db:5432/office"},
        {"postgresql://staff@db/office", "postgresql://staff@db/office"},
        {"postgresql://db:5432/office?sslmode=require", "postgresql://db:5432/office?sslmode=require"},
        {"postgresql://db/o?password=geheim", "postgresql://db/o"},
        {"postgresql://db/o?password=geheim&sslmode=require", "postgresql://db/o?sslmode=require"},
        {"postgresql://db/o?sslmode=require&password=geheim", "postgresql://db/o?sslmode=require"},
        {"postgresql://db/o?user=a&password=&port=1#x", "postgresql://db/o?user=a&port=1#x"},
        {"postgresql://u:geheim@a,b/o", "postgresql://u@a,b/o"},
        {"/home/a:b@c/project.mdb", "/home/a:b@c/project.mdb"},
        {"/data/p.mdb?password=kept", "/data/p.mdb?password=kept"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(withoutPassword(c.given), c.shown) << c.given.toStdString();
    }
}

TEST(OfficeDatabaseTest, CaptionsTheServerPlaceOrTheFile) {
    const QString here = QDir::currentPath();
    const struct {
        QString address;
        QString caption;
    } cases[] = {
        {"postgresql://staff:geheim@db.office.example:5433/office?sslmode=verify-full",
         "数据库：服务器 db.office.example:5433 上的 office"},
        {"postgresql://db/office", "数据库：服务器 db:5432 上的 office"},
        {"postgres://DB.example/office", "数据库：服务器 db.example:5432 上的 office"},
        {"postgresql:///office", "数据库：服务器 localhost:5432 上的 office"},
        {"postgresql:///office?host=/run/postgresql&port=5439",
         "数据库：服务器 /run/postgresql:5439 上的 office"},
        {"postgresql://db/x?dbname=other", "数据库：服务器 db:5432 上的 other"},
        {"postgresql://[2001:db8::1]:6000/office", "数据库：服务器 [2001:db8::1]:6000 上的 office"},
        {"postgresql://db/%E9%A1%B9%E7%9B%AE%20%E5%BA%93", "数据库：服务器 db:5432 上的 项目 库"},
        {"postgresql://clerk@db", "数据库：服务器 db:5432 上的 clerk"},
        {"postgresql://db?user=clerk", "数据库：服务器 db:5432 上的 clerk"},
        {"postgresql://", "数据库：服务器 localhost:5432 上的 默认数据库"},
        {"postgresql://u:geheim@db:99999/o", "数据库：postgresql://u@db:99999/o"},
        {"/srv/office/project.mdb", "数据库：/srv/office/project.mdb"},
        {"source/project.mdb", "数据库：" + here + "/source/project.mdb"},
        {"sqlite:///srv/office/%E9%A1%B9%E7%9B%AE.mdb", "数据库：/srv/office/项目.mdb"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(officeDatabaseCaption(data::DatabaseAddress::parse(c.address)), c.caption)
            << c.address.toStdString();
    }
}

// The settings file follows $XDG_CONFIG_HOME, as the base directory rules say.
TEST(OfficeDatabaseTest, KeepsTheSettingsUnderTheUsersConfigurationFolder) {
    const QByteArray before = qgetenv("XDG_CONFIG_HOME");
    const QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    EXPECT_EQ(settingsPath(), config.path() + QStringLiteral("/meridell/meridell.ini"));
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(settingsPath(), QDir::homePath() + QStringLiteral("/.config/meridell/meridell.ini"));
    if (!before.isNull()) {
        qputenv("XDG_CONFIG_HOME", before);
    }
}

}  // namespace
}  // namespace meridell::app
