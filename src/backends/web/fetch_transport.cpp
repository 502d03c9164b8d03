/*
 * Sends requests as POSTs through the browser's fetch and hands each outcome to a callback.
 * start() files the callback in Started() under a new number and passes that number to the script,
 * then returns before any reply is in. When the exchange ends, the script calls
 * tamble_web_fetch_done with the same number, which takes the callback out of the map and runs it.
 */
#include "backends/web/fetch_transport.h"

#include <emscripten.h>

#include <cstdlib>
#include <map>
#include <string>

namespace {

// Exchanges started and not yet finished, by the number the page's half knows them by.
std::map<int, std::function<void(pf::HttpResponse)>>& Started() {
    // Allocated once and not freed, so a reply that comes in during shutdown still finds a map.
    static auto* started = new std::map<int, std::function<void(pf::HttpResponse)>>();
    return *started;
}

// clang-format off
// POSTs the body; reports back through tamble_web_fetch_done with the status and the reply's
// bytes, or status 0 and why. The whole exchange is bounded by `timeoutMs`.
EM_JS(void, tamble_fetch,
      (int id, const char* url, const char* body, int bodyLength, const char* headers,
       int timeoutMs),
      {
          var target = UTF8ToString(url);
          var payload = HEAPU8.slice(body, body + bodyLength);
          var list = {};
          UTF8ToString(headers).split("\n").forEach(function(line) {
              var colon = line.indexOf(":");
              // Splits at the first colon only, so "X-Time: 10:30" keeps "10:30" as its value. The
              // empty piece after the last newline has no colon and is skipped.
              if (colon > 0) list[line.slice(0, colon).trim()] = line.slice(colon + 1).trim();
          });
          // clang-format on
          var finish = function(status, bytes, why) {
              // The extra byte keeps the size above zero for an empty reply. HEAPU8 is read after
              // _malloc, which may grow the memory and replace that view.
              var data = _malloc(bytes.length + 1);
              HEAPU8.set(bytes, data);
              var reason = _malloc(lengthBytesUTF8(why) + 1);
              stringToUTF8(why, reason, lengthBytesUTF8(why) + 1);
              _tamble_web_fetch_done(id, status, data, bytes.length, reason);
              _free(data);
              _free(reason);
          };
          var abort = typeof AbortController != "undefined" ? new AbortController() : null;
          var timer = setTimeout(
              function() {
                  if (abort) abort.abort();
              },
              timeoutMs);
          fetch(target, {
              method : "POST",
              body : payload,
              headers : list,
              signal : abort ? abort.signal : undefined,
              credentials : "omit",
              cache : "no-store"
          })
              .then(function(response) {
                  return response.arrayBuffer().then(function(buffer) {
                      // The timer runs until the body has been read, so a slow body counts against
                      // the limit too.
                      clearTimeout(timer);
                      finish(response.status || 0, new Uint8Array(buffer), "");
                  });
              })
              .catch(function(error) {
                  clearTimeout(timer);
                  // Only the timer aborts the fetch, so an AbortError means the time ran out. HTTP
                  // errors such as 404 do not come here: fetch rejects only when no usable reply
                  // arrived.
                  finish(0, new Uint8Array(0),
                         error && error.name == "AbortError" ? "timed out"
                                                             : String(error || "failed"));
              });
      });

// clang-format on

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void tamble_web_fetch_done(int id, int status, const char* data,
                                                           int length, const char* why) {
    auto& started = Started();
    auto it = started.find(id);
    if (it == started.end()) return;
    // Moved out and erased before the call, because the callback may start another exchange and
    // change the map.
    auto done = std::move(it->second);
    started.erase(it);
    pf::HttpResponse response;
    response.succeed = status > 0;
    response.responseCode = status;
    // The script frees its buffers as soon as this function returns, so the bytes are copied. The
    // explicit length keeps zero bytes in the body.
    response.data.assign(data, static_cast<size_t>(length));
    if (!response.succeed) response.error = why && *why ? why : "no reply";
    done(std::move(response));
}

namespace pf {

HttpResponse FetchTransport::perform(const HttpRequest&) {
    HttpResponse response;
    response.error = "the browser's transport does not block";
    return response;
}

bool FetchTransport::start(const HttpRequest& request, std::function<void(HttpResponse)> done) {
    static int next = 1;
    const int id = next++;
    // Filed before the fetch begins, so the report finds its callback.
    Started()[id] = std::move(done);
    std::string headers;
    for (const std::string& header : request.headers) headers += header + "\n";
    // Zero or a negative timeout means 30 seconds; 45 seconds reaches the script as 45000 ms.
    const long seconds = request.timeoutSeconds > 0 ? request.timeoutSeconds : 30;
    // The script copies the strings and the body before this returns, so neither request nor
    // headers has to outlive the call.
    tamble_fetch(id, request.url.c_str(), request.body.data(),
                 static_cast<int>(request.body.size()), headers.c_str(),
                 static_cast<int>(seconds * 1000));
    return true;
}

}  // namespace pf
