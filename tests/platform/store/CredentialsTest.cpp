#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/store/Credentials.h"
#include "support/SecretService.h"
#include "support/TempFolder.h"

using namespace platform;
using namespace platform::store;

using dw::test::EnvGuard;
using dw::test::onPath;
using dw::test::PrivateBus;

TEST(Credentials, TheFakeKeepsForgetsAndFailsOnRequest) {
  MemoryCredentialStore store;
  EXPECT_TRUE(store.available());
  // Two layers: the result tells whether the store could answer, the optional inside whether the
  // name is known. An absent secret is a success with an empty optional; only a failing store
  // makes load itself not ok.
  EXPECT_FALSE(store.load("login_password")->has_value());
  ASSERT_TRUE(store.save("login_password", "hunter2").ok());
  ASSERT_TRUE(store.save("login_password", "hunter3").ok());
  EXPECT_EQ(store.load("login_password")->value(), "hunter3");
  ASSERT_TRUE(store.remove("login_password").ok());
  ASSERT_TRUE(store.remove("login_password").ok());
  EXPECT_FALSE(store.load("login_password")->has_value());
  store.setFailing(true);
  EXPECT_FALSE(store.save("x", "y").ok());
  EXPECT_FALSE(store.load("x").ok());

  // The process-wide store keeps nothing until one is installed.
  EXPECT_FALSE(CredentialStore::current()->available());
  auto fake = std::make_shared<MemoryCredentialStore>();
  CredentialStore::setCurrent(fake);
  ASSERT_TRUE(CredentialStore::current()->save("login_password", "pw").ok());
  EXPECT_EQ(fake->size(), 1u);
  // nullptr brings back the default that keeps nothing, so the fake does not leak into later tests
  // of this process.
  CredentialStore::setCurrent(nullptr);
  EXPECT_FALSE(CredentialStore::current()->save("login_password", "pw").ok());
}

TEST(Credentials, WithoutASecretServiceNothingIsSavedAndTheCallerIsTold) {
  EnvGuard env;
  // Both variables have to go: without an explicit address, D-Bus clients may still find the
  // session bus through a socket in the runtime directory.
  env.unset("DBUS_SESSION_BUS_ADDRESS");
  env.set("XDG_RUNTIME_DIR", "/nonexistent-runtime-dir");
  EXPECT_FALSE(openSecretService("duskwarden-test").ok());
  auto store = openCredentialStore("duskwarden-test");
  EXPECT_FALSE(store->available());
  EXPECT_EQ(store->kind(), "none");
  auto saved = store->save("login_password", "hunter2");
  ASSERT_FALSE(saved.ok());
  EXPECT_NE(saved.error().find("not saved"), std::string::npos) << saved.error();
  EXPECT_FALSE(store->load("login_password")->has_value());
  EXPECT_TRUE(store->remove("login_password").ok());
}

TEST(Credentials, ABusWithoutASecretServiceCountsAsNone) {
  if (!onPath("dbus-daemon")) GTEST_SKIP() << "dbus-daemon is not installed";
  dw::test::TempFolder folder("dw_bus");
  PrivateBus bus(folder.path());
  ASSERT_FALSE(bus.address.empty());
  EnvGuard env;
  env.set("DBUS_SESSION_BUS_ADDRESS", bus.address);
  auto store = openCredentialStore("duskwarden-test");
  EXPECT_EQ(store->kind(), "none");
  EXPECT_FALSE(store->save("login_password", "x").ok());
}

TEST(Credentials, TheSecretServiceKeepsSecretsApartByApplicationAndName) {
  if (!onPath("dbus-daemon") || !onPath("gnome-keyring-daemon")) {
    GTEST_SKIP() << "needs dbus-daemon and gnome-keyring-daemon";
  }
  dw::test::PrivateKeyring keyring;
  ASSERT_TRUE(keyring.busUp());
  // The daemon starts on its own time, so the test waits for answers before it opens the service.
  auto answering = keyring.waitUntilAnswering();
  ASSERT_TRUE(answering.ok()) << "the keyring did not come up: " << answering.error();
  auto service = openSecretService("duskwarden-test");
  ASSERT_TRUE(service.ok()) << service.error();
  std::unique_ptr<CredentialStore> store = std::move(*service);
  EXPECT_EQ(store->kind(), "secret service");
  EXPECT_FALSE(store->load("login_password")->has_value());
  // Two UTF-8 bytes and a space, to show that a secret comes back byte for byte.
  ASSERT_TRUE(store->save("login_password", "p\xc3\xa4ss w0rd").ok()) << store->save("login_password", "x").error();
  ASSERT_TRUE(store->save("coop_room_password", "room").ok());
  EXPECT_EQ(store->load("login_password")->value_or(""), "p\xc3\xa4ss w0rd");
  ASSERT_TRUE(store->save("login_password", "changed").ok());
  EXPECT_EQ(store->load("login_password")->value_or(""), "changed");
  // Same secret name under another application: it must find nothing, although the first
  // application's value is still stored.
  auto other = openSecretService("another-app");
  ASSERT_TRUE(other.ok());
  EXPECT_FALSE((*other)->load("login_password")->has_value());
  ASSERT_TRUE(store->remove("login_password").ok());
  EXPECT_FALSE(store->load("login_password")->has_value());
  EXPECT_EQ(store->load("coop_room_password")->value_or(""), "room");
  EXPECT_TRUE(store->remove("never_saved").ok());
}
