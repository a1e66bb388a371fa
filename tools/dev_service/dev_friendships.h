#pragma once

namespace brimla::dev {

class DevData;

// More people and follows for the followed-users lists of the running application: fifteen
// more racers (users 7 to 21, each with a description, avatar and profile picture), all
// followed by the demo racer (user 1) and by pitcrew (user 2), so that each of the two follows
// sixteen users and a list of fifteen a page shows 15 + 1. Mika (user 4) still follows nobody.
// Not part of the generated data that tests rely on: the program brimla-dev-service and the
// tests that want them add them (after the service is made, before the first request).
void add_friendship_demo(DevData &data);

// The users add_friendship_demo adds, and how many users the demo racer then follows.
constexpr int FRIENDSHIP_DEMO_USERS = 15;
constexpr int FRIENDSHIP_DEMO_FOLLOWED = 16;

} // namespace brimla::dev
