#pragma once
// The request glue of the web services a player's group lives on (the clan's "/clan", the crew's "/crew"): one
// client each, sharing how a request goes out and the calls both services answer on the same routes. Every request
// is a POST with a JSON body carrying the fixed headers, after login the bearer token, and, for a service that signs
// its requests, the signed "X-Request-Id" last (HttpCache). Replies go to the caller's callback unchanged.
//
// Ids, amounts, names and search texts that go into a path are percent-encoded segments (see ServiceRequest.h).
// Each service keeps its own calls, and names the calls of the join-request listing after itself.
#include <initializer_list>
#include <string>
#include <string_view>

#include "net/Http.h"
#include "net/ServiceRequest.h"
#include "platform/net/http/HttpClient.h"
#include "platform/value/Value.h"

namespace dw::service {

class Client {
 public:
  using Value = platform::Value;

  // Season and login.
  void getSeason(HttpCallback callback);
  void seasonHistories(HttpCallback callback);
  void login(const Value& charId, const std::string& sessionKey, HttpCallback callback);
  // Adds "Authorization" "Bearer " + token to the headers (and, for a service that signs, starts signing with it).
  void authToken(const std::string& token);

  // The player and the group.
  void getStamina(HttpCallback callback);
  void getHistory(HttpCallback callback);
  void publishAnnouncement(HttpCallback callback);
  void donateGolds(const Value& amount, HttpCallback callback);
  void donateTokens(const Value& amount, HttpCallback callback);
  void upgradeMaxStamina(HttpCallback callback);
  void restoreStamina(HttpCallback callback);
  void boostPrestige(HttpCallback callback);
  void buyOnigiriPackage(const Value& packageNumber, HttpCallback callback);

  // Members and join requests.
  void getOnigiriInfo(const Value& charId, HttpCallback callback);
  void giveOnigiri(const Value& charId, const Value& amount, HttpCallback callback);
  void getMemberRequests(HttpCallback callback);
  void acceptMember(const Value& requestId, HttpCallback callback);
  void rejectMember(const Value& requestId, HttpCallback callback);
  void rejectMembers(HttpCallback callback);

  const platform::HttpHeaders& headers() const { return m_headers; }

 protected:
  struct Service {
    std::string_view path;  // below the web host ("/clan")
    std::string_view name;  // in the log ("clan")
    bool signs { false };  // the requests carry the signed "X-Request-Id"
  };
  explicit Client(Service service);
  ~Client() = default;
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  // The groups open to a join request, those whose name or id matches the query, and the request to one.
  void listOpen(HttpCallback callback);
  void searchOpen(const std::string& query, HttpCallback callback);
  void requestToJoin(const Value& groupId, HttpCallback callback);

  void post(std::initializer_list<PathPart> path, const Value& body, HttpCallback callback);
  // A request without fields, and a path segment made from a value.
  static Value empty() { return Value::object(); }
  static PathPart seg(const Value& v) { return PathPart::segment(v); }
  // Drops the headers and the token (and stops signing).
  void dropHeaders();

  platform::HttpHeaders m_headers;

 private:
  Service m_service;
};

}  // namespace dw::service
