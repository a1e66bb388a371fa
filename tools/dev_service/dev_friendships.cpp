/*
 * Adds a fixed table of demo users to a DevData and makes users 1 and 2 follow each user that it
 * adds. It works straight on the users and friendships maps and takes an id from next_id before
 * each insert, so the two followers must be in the data before the call.
 */
#include "tools/dev_service/dev_friendships.h"

#include "tools/dev_service/dev_data.h"

#include <QUuid>

namespace brimla::dev {

void add_friendship_demo(DevData &data)
{
    // The array size is the constant from the header, so it changes together with the table. A row
    // too many does not compile, while a row too few leaves null pointers at the end.
    static const char *const names[FRIENDSHIP_DEMO_USERS][2] = {
        {"lena", "Lena Fischer"},    {"tomas", "Tomas Novak"},     {"aiko", "Aiko Tanaka"},
        {"marco", "Marco Bellini"},  {"priya", "Priya Raman"},     {"jonas", "Jonas Berg"},
        {"chloe", "Chloe Martin"},   {"diego", "Diego Herrera"},   {"nina", "Nina Kowalski"},
        {"omar", "Omar Haddad"},     {"sofia", "Sofia Rossi"},     {"liam", "Liam O'Brien"},
        {"elif", "Elif Demir"},      {"noah", "Noah Williams"},    {"ines", "Ines Costa"},
    };
    for (const auto &entry : names) {
        const QString username = QString::fromLatin1(entry[0]);
        const QString name = QString::fromLatin1(entry[1]);
        // The email is what marks a demo user as present. The skip covers the follows below too,
        // so calling again does not bring back a follow that was removed.
        if (data.user_by_email(username + QStringLiteral("@brimla.dev")))
            continue; // added already
        DevUser user;
        user.id = DevData::next_id(data.users);
        user.username = username;
        user.name = name;
        user.email = username + QStringLiteral("@brimla.dev");
        // Nobody signs in as them unless a test sets a password.
        user.password = QUuid::createUuid().toString(QUuid::WithoutBraces);
        user.description = QStringLiteral("%1 races at club level and shares every lap.").arg(name);
        user.avatar_url = QStringLiteral("/avatars/%1.png").arg(username);
        user.profile_image_url = QStringLiteral("/profiles/%1.png").arg(username);
        user.permalink = username;
        user.time_zone = QStringLiteral("UTC");
        user.links = QStringList{QStringLiteral("https://example.org/%1").arg(username)};
        data.users.insert(user.id, user);
        // A follower who is not in the data is passed over, so no friendship points at a user who
        // does not exist.
        for (const qint64 follower : {qint64(1), qint64(2)}) {
            if (data.users.contains(follower) && !data.follows(follower, user.id)) {
                const qint64 id = DevData::next_id(data.friendships);
                data.friendships.insert(id, DevFriendship{id, follower, user.id});
            }
        }
    }
}

} // namespace brimla::dev
