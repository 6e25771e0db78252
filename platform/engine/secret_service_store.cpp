/*
 * Stores string values in the desktop secret service through libsecret's blocking calls. Open does
 * one trial lookup and hands out a store only when that raised no error; afterwards Get, Set and
 * Delete find an item by its schema, scope and key. Errors are freed here and reduced to an empty
 * result or false, so a caller of Get cannot tell a failed lookup from a missing value.
 */
#include "platform/engine/secret_service_store.h"

#include <libsecret/secret.h>

#include <cstdlib>

namespace Engine {

namespace {
const SecretSchema* Schema() {
    // The attribute names must match the names passed in each call below, and the null name ends
    // the list. Items already stored are found by these names, so renaming one hides them.
    static const SecretSchema schema = {"org.tavrin.Protected",
                                        SECRET_SCHEMA_NONE,
                                        {{"scope", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {"key", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                        0,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr};
    return &schema;
}
}  // namespace

std::unique_ptr<SecretServiceStore> SecretServiceStore::Open(const std::string& scope) {
    // Without a session bus every call would fail (or wait); do not try.
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        return nullptr;
    GError* error = nullptr;
    // The probed key need not exist: null without an error still shows that the service answered.
    gchar* probe = secret_password_lookup_sync(Schema(), nullptr, &error, "scope", scope.c_str(), "key",
                                               "__probe__", nullptr);
    if (error) {
        g_error_free(error);
        return nullptr;
    }
    if (probe)
        secret_password_free(probe);
    return std::unique_ptr<SecretServiceStore>(new SecretServiceStore(scope));
}

std::optional<std::string> SecretServiceStore::Get(const std::string& key) {
    GError* error = nullptr;
    gchar* value = secret_password_lookup_sync(Schema(), nullptr, &error, "scope", _scope.c_str(), "key",
                                               key.c_str(), nullptr);
    if (error) {
        g_error_free(error);
        return std::nullopt;
    }
    // No error and no value means that no item has this scope and key.
    if (!value)
        return std::nullopt;
    // Copied first, because the buffer belongs to libsecret and must go back through its own free
    // function.
    std::string result(value);
    secret_password_free(value);
    return result;
}

bool SecretServiceStore::Set(const std::string& key, const std::string& value) {
    GError* error = nullptr;
    const std::string label = "Tavrin: " + key;
    // Storing under a scope and key already present replaces the old value. The label is only for
    // display and plays no part in lookups.
    const gboolean ok =
        secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value.c_str(), nullptr,
                                   &error, "scope", _scope.c_str(), "key", key.c_str(), nullptr);
    if (error) {
        g_error_free(error);
        return false;
    }
    return ok;
}

bool SecretServiceStore::Delete(const std::string& key) {
    GError* error = nullptr;
    // The call's own result only tells whether something was removed. It is ignored, so deleting
    // an absent key counts as success.
    secret_password_clear_sync(Schema(), nullptr, &error, "scope", _scope.c_str(), "key", key.c_str(),
                               nullptr);
    if (error) {
        g_error_free(error);
        return false;
    }
    return true;
}

}  // namespace Engine
