/*
 * Turns each call on a clan or crew service into a path and a JSON body and sends both through the
 * member post(), which settles the headers. Calls without fields send an empty object, and values
 * that go into the path pass through seg(). The header list m_headers is shared by the calls: it
 * starts with the fixed headers, gains the bearer token in authToken() and is emptied by
 * dropHeaders(). login() keeps nothing of its reply, so the caller has to hand the token to
 * authToken() before making calls that need it.
 */
#include "net/ServiceClient.h"

#include <optional>
#include <utility>

#include "com/net/Deployment.h"
#include "net/HttpCache.h"

namespace dw::service {

// Service holds string views, so the text behind its path and name must outlive the client, as
// string literals do.
Client::Client(Service service) : m_headers(fixedHeaders()), m_service(service) {}

void Client::post(std::initializer_list<PathPart> path, const Value& body, HttpCallback callback) {
  const std::string base = Deployment::webAddress(std::string(m_service.path));
  // Without signing there is no need for the joined path here; service::post joins it.
  if (!m_service.signs) return service::post(base, path, body, std::move(callback), m_headers, m_service.name);
  // The signature covers the address as sent, so it is made over the joined, encoded path.
  std::optional<std::string> joined = joinPath(path);
  // A refused path is not signed: it goes on with the plain headers, and service::post below
  // refuses it again and reports the error. apply() works on a copy, so m_headers never collects
  // the signature of an earlier request.
  platform::HttpHeaders headers = joined ? HttpCache::apply(base + *joined, m_headers) : m_headers;
  service::post(base, path, body, std::move(callback), headers, m_service.name);
}

// Empties the whole list, the fixed headers included, so later requests go out without them.
void Client::dropHeaders() {
  m_headers.clear();
  if (m_service.signs) HttpCache::close();
}

// --- season and login ----------------------------------------------------------------------------------------------

void Client::getSeason(HttpCallback callback) { post({ "/season" }, empty(), std::move(callback)); }
void Client::seasonHistories(HttpCallback callback) { post({ "/season-histories" }, empty(), std::move(callback)); }

void Client::login(const Value& charId, const std::string& sessionKey, HttpCallback callback) {
  post({ "/auth/login" }, { { "char_id", charId }, { "session_key", sessionKey } }, std::move(callback));
}

// Appends and does not replace, so it expects a list without an "Authorization" entry. Requests
// already sent are not affected.
void Client::authToken(const std::string& token) {
  m_headers.emplace_back("Authorization", "Bearer " + token);
  if (m_service.signs) HttpCache::open(token);
}

// --- the player and the group --------------------------------------------------------------------------------------

void Client::getStamina(HttpCallback callback) { post({ "/player/stamina" }, empty(), std::move(callback)); }
void Client::getHistory(HttpCallback callback) { post({ "/history" }, empty(), std::move(callback)); }

void Client::publishAnnouncement(HttpCallback callback) {
  post({ "/announcement/publish" }, empty(), std::move(callback));
}

void Client::donateGolds(const Value& amount, HttpCallback callback) {
  // The amount is part of the route, not of the body: 50 gives "/player/donate/50/golds".
  post({ "/player/donate/", seg(amount), "/golds" }, empty(), std::move(callback));
}

void Client::donateTokens(const Value& amount, HttpCallback callback) {
  post({ "/player/donate/", seg(amount), "/tokens" }, empty(), std::move(callback));
}

void Client::upgradeMaxStamina(HttpCallback callback) {
  post({ "/player/stamina/upgrade-max" }, empty(), std::move(callback));
}

void Client::restoreStamina(HttpCallback callback) { post({ "/player/stamina/refill" }, empty(), std::move(callback)); }
void Client::boostPrestige(HttpCallback callback) { post({ "/player/boost-prestige" }, empty(), std::move(callback)); }

void Client::buyOnigiriPackage(const Value& packageNumber, HttpCallback callback) {
  post({ "/player/buy-onigiri/", seg(packageNumber) }, empty(), std::move(callback));
}

// --- members and join requests -------------------------------------------------------------------------------------

void Client::getOnigiriInfo(const Value& charId, HttpCallback callback) {
  post({ "/member/", seg(charId), "/onigiri/limit" }, empty(), std::move(callback));
}

void Client::giveOnigiri(const Value& charId, const Value& amount, HttpCallback callback) {
  // The receiver comes before the amount: charId 7 and amount 3 give "/member/7/onigiri/gift/3".
  post({ "/member/", seg(charId), "/onigiri/gift/", seg(amount) }, empty(), std::move(callback));
}

void Client::listOpen(HttpCallback callback) { post({ "/request/available" }, empty(), std::move(callback)); }

void Client::searchOpen(const std::string& query, HttpCallback callback) {
  // The typed text stays one segment: "a/b" is sent as "a%2Fb" and does not add a step to the
  // route.
  post({ "/request/available/", seg(query) }, empty(), std::move(callback));
}

void Client::requestToJoin(const Value& groupId, HttpCallback callback) {
  post({ "/player/request/", seg(groupId) }, empty(), std::move(callback));
}

void Client::getMemberRequests(HttpCallback callback) { post({ "/request/all" }, empty(), std::move(callback)); }

void Client::acceptMember(const Value& requestId, HttpCallback callback) {
  post({ "/request/", seg(requestId), "/accept" }, empty(), std::move(callback));
}

void Client::rejectMember(const Value& requestId, HttpCallback callback) {
  post({ "/request/", seg(requestId), "/reject" }, empty(), std::move(callback));
}

// The fixed word "all" stands where rejectMember() puts a request id.
void Client::rejectMembers(HttpCallback callback) { post({ "/request/all/reject" }, empty(), std::move(callback)); }

}  // namespace dw::service
