#pragma once

#include "service_client/brimla_builders.h"

#include <memory>
#include <optional>

namespace brimla {

// Resource groups: each holds the token and forwards to its builders with it in front.
// Operations take the builder's argument struct and return nothing. `delete` and `new`
// are keywords of the language: those operations are `delete_` and `new_`.

class BrimlaLapsAPI
{
public:
    explicit BrimlaLapsAPI(const BrimlaToken &token) : token(token) {}
    void list(LapsGetArgs args) const;
    void get(LapGetArgs args) const;
    BrimlaToken token;
};

class BrimlaEventDevicesAPI
{
public:
    explicit BrimlaEventDevicesAPI(const BrimlaToken &token) : token(token) {}
    void list(EventDevicesGetArgs args) const;
    void create(EventDeviceCreateArgs args) const;
    void update(EventDeviceUpdateArgs args) const;
    void get(EventDeviceGetArgs args) const;
    void delete_(EventDeviceDeleteArgs args) const;
    BrimlaToken token;
};

class BrimlaUsersAPI
{
public:
    explicit BrimlaUsersAPI(const BrimlaToken &token) : token(token) {}
    void get(UserGetArgs args) const;
    BrimlaToken token;
};

class BrimlaFriendshipsAPI
{
public:
    explicit BrimlaFriendshipsAPI(const BrimlaToken &token) : token(token) {}
    void get(FriendshipGetArgs args) const;
    void list(FriendshipsGetArgs args) const;
    void create(FriendshipCreateArgs args) const;
    void delete_(FriendshipDeleteArgs args) const;
    BrimlaToken token;
};

class BrimlaAccountAPI
{
public:
    explicit BrimlaAccountAPI(const BrimlaToken &token) : token(token) {}
    void get(AccountGetArgs args = {}) const;
    BrimlaToken token;
};

class BrimlaDevicesAPI
{
public:
    explicit BrimlaDevicesAPI(const BrimlaToken &token) : token(token) {}
    void create(DeviceCreateArgs args) const;
    void update(DeviceUpdateArgs args) const;
    void get(DeviceGetArgs args) const;
    void delete_(DeviceDeleteArgs args) const;
    void list(DevicesGetArgs args = {}) const;
    BrimlaToken token;
};

class BrimlaEventsAPI
{
public:
    explicit BrimlaEventsAPI(const BrimlaToken &token) : token(token) {}
    void list(EventsGetArgs args = {}) const;
    void get(EventGetArgs args) const;
    void delete_(EventDeleteArgs args) const;
    void create(EventCreateArgs args) const;
    void update(EventUpdateArgs args) const;
    BrimlaToken token;
};

class BrimlaAlertMessagesAPI
{
public:
    explicit BrimlaAlertMessagesAPI(const BrimlaToken &token) : token(token) {}
    void list(AlertMessagesGetArgs args) const;
    void get(AlertMessageGetArgs args) const;
    void create(AlertMessageCreateArgs args) const;
    BrimlaToken token;
};

// Not part of the facade: the venue screens call the venue builders directly.
class BrimlaVenuesAPI
{
public:
    explicit BrimlaVenuesAPI(const BrimlaToken &token) : token(token) {}
    void list(VenuesGetArgs args) const;
    void get(VenueGetArgs args) const;
    BrimlaToken token;
};

class BrimlaPresetsAPI
{
public:
    explicit BrimlaPresetsAPI(const BrimlaToken &token) : token(token) {}
    void list(PresetsGetArgs args) const;
    // The signed-in user's own presets ("/api/v1/users/me/presets"); `endpoint` is ignored.
    void list_my(PresetsGetArgs args) const;
    void get(PresetGetArgs args) const;
    void delete_(PresetDeleteArgs args) const;
    void create(PresetCreateArgs args) const;
    void update(PresetUpdateArgs args) const;
    BrimlaToken token;
};

class BrimlaRatingsAPI
{
public:
    explicit BrimlaRatingsAPI(const BrimlaToken &token) : token(token) {}
    void create(RatingCreateArgs args) const;
    BrimlaToken token;
};

class BrimlaLogfilesAPI
{
public:
    explicit BrimlaLogfilesAPI(const BrimlaToken &token) : token(token) {}
    void new_(LogfileNewArgs args) const;
    void create(LogfileCreateArgs args) const;
    void list(LogfilesGetArgs args = {}) const;
    void get(LogfileGetArgs args) const;
    BrimlaToken token;
};

using BrimlaConnectionCallback = std::function<void(const BrimlaAccount &account, const BrimlaUser &user)>;

// The signed-in user's handle on the service.
class BrimlaAPI
{
public:
    explicit BrimlaAPI(const BrimlaToken &token);
    BrimlaAPI(const BrimlaAPI &) = delete;
    BrimlaAPI &operator=(const BrimlaAPI &) = delete;

    // Reads the account, then its user; success_callback gets both, failure_callback the
    // first failure (kind, result, data map). Answers arriving after the facade is gone are dropped.
    void init_connection(BrimlaConnectionCallback success_callback, BrimlaFailureCallback failure_callback);

    // One line for the user from a failure's result.
    static QString extract_api_error(const QVariant &result);

    BrimlaToken token;
    BrimlaAccountAPI account;
    BrimlaEventsAPI events;
    BrimlaDevicesAPI devices;
    BrimlaFriendshipsAPI friendships;
    BrimlaUsersAPI users;
    BrimlaEventDevicesAPI eventdevices;
    BrimlaLapsAPI laps;
    BrimlaAlertMessagesAPI alertmessages;
    BrimlaPresetsAPI presets;
    BrimlaRatingsAPI ratings;
    BrimlaLogfilesAPI logfiles;

    std::optional<BrimlaAccount> brimla_account;
    std::optional<BrimlaUser> brimla_user;

private:
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

} // namespace brimla
