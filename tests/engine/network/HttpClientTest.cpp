/*
 * Sends real requests through the shared HttpClient to loopback servers and checks what the
 * response callback sees, or that it is not called at all. The fixture's send builds a request
 * whose callback copies the response into a Reply, hands it to the client and gives up its own
 * reference. Replies are delivered by the main-thread queue, so a test has to pump frames before
 * it looks at one. Later tests cancel a request, destroy the client or reset the global state
 * during a transfer, where the callback must stay silent and the request must still be released.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "Pump.h"
#include "TestServer.h"
#include "engine/base/GlobalState.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"

using namespace engine;
using namespace engine::network;
using korvane_test::pumpFor;
using korvane_test::pumpUntil;

namespace {

// The code starts at -1 because 0 is a real outcome, reported when no connection was made.
struct Reply {
    int calls = 0;
    bool onMainThread = false;
    bool succeed = false;
    long code = -1;
    std::string body, header, error, tag;
};

class HttpClientTest : public ::testing::Test {
protected:
    void TearDown() override { GlobalState::shutdown(); }

    // Sends a request whose callback fills `reply`.
    HttpRequest* send(const std::string& url, Reply& reply, HttpRequest::Type type = HttpRequest::Type::GET,
                      const std::string& body = "") {
        auto* request = new HttpRequest();
        request->setUrl(url);
        request->setRequestType(type);
        request->setTag("WebTime");
        // The /echo handler puts this header's value before the body it received, so the answer
        // korvane:a=1&b=2 proves that both header and body were sent.
        request->setHeaders({"X-Name: korvane"});
        request->setRequestData(body.data(), body.size());
        std::thread::id main = std::this_thread::get_id();
        // Holds the reply by reference, so the Reply must outlive every frame that could still
        // deliver this response. The data is copied out here, inside the callback.
        request->setResponseCallback([&reply, main](HttpClient* client, HttpResponse* response) {
            ++reply.calls;
            reply.onMainThread = std::this_thread::get_id() == main && client == HttpClient::getInstance();
            reply.succeed = response->isSucceed();
            reply.code = response->getResponseCode();
            reply.body.assign(response->getResponseData()->begin(), response->getResponseData()->end());
            reply.header.assign(response->getResponseHeader()->begin(), response->getResponseHeader()->end());
            reply.error = response->getErrorBuffer();
            reply.tag = response->getHttpRequest()->getTag();
        });
        HttpClient::getInstance()->send(request);
        // Drops the reference that came with new; from here the client's own reference keeps the
        // request alive. The returned pointer is therefore borrowed, and a caller that needs it
        // for longer must retain it.
        request->release();
        return request;
    }

    korvane_test::TestServer server;
};

TEST_F(HttpClientTest, GetAndPostDeliverStatusBodyAndTagOnTheMainThread) {
    Reply get, post;
    send(server.url("/hello"), get);
    send(server.url("/echo"), post, HttpRequest::Type::POST, "a=1&b=2");
    // Both requests are under way together, and either may finish first.
    ASSERT_TRUE(pumpUntil([&] { return get.calls && post.calls; }));
    pumpFor(0.1);

    EXPECT_EQ(get.calls, 1);
    EXPECT_TRUE(get.onMainThread);
    EXPECT_TRUE(get.succeed);
    EXPECT_EQ(get.code, 200);
    EXPECT_EQ(get.body, "hello");
    EXPECT_NE(get.header.find("X-Test: yes"), std::string::npos);
    EXPECT_EQ(get.error, "");
    EXPECT_EQ(get.tag, "WebTime");

    EXPECT_TRUE(post.succeed);
    EXPECT_EQ(post.body, "korvane:a=1&b=2");
}

TEST_F(HttpClientTest, ErrorStatusesUnreachableHostsAndUnframedRepliesFail) {
    // A reply ended only by closing the connection cannot be told from a cut one.
    korvane_test::RawServer unframed("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n{\"data\":{\"t\":\"17");
    // A failed request still delivers what arrived. The unframed row has status 200 and a body cut
    // in the middle of its JSON, yet isSucceed is false, so callers must test that and not the
    // code alone.
    struct Case {
        std::string url;
        long code;
        std::string body;
    } cases[] = {
        {server.url("/status/404"), 404, "nope"},
        {server.url("/status/500"), 500, "nope"},
        {"http://127.0.0.1:" + std::to_string(korvane_test::closedPort()) + "/x", 0, ""},
        {unframed.url("/rest"), 200, "{\"data\":{\"t\":\"17"},
    };
    for (const Case& c : cases) {
        Reply reply;
        send(c.url, reply);
        ASSERT_TRUE(pumpUntil([&] { return reply.calls > 0; })) << c.url;
        EXPECT_TRUE(reply.onMainThread) << c.url;
        EXPECT_FALSE(reply.succeed) << c.url;
        EXPECT_EQ(reply.code, c.code) << c.url;
        EXPECT_EQ(reply.body, c.body) << c.url;
        EXPECT_NE(reply.error, "") << c.url;
    }
}

TEST_F(HttpClientTest, CancelledRequestsAndADestroyedClientNeverCallBack) {
    Reply cancelled, cut;
    HttpRequest* request = send(server.url("/sleep"), cancelled);
    // No frame has run since send, so the client still holds the request and the borrowed pointer
    // is valid.
    request->cancel();
    pumpFor(0.3);
    EXPECT_EQ(cancelled.calls, 0);

    send(server.url("/sleep"), cut);
    // Gives the transfer time to start, so that the client is destroyed with a request in
    // progress; /sleep holds its answer back for about three seconds.
    pumpFor(0.1);
    HttpClient::destroyInstance();  // aborts and joins; the queued reply must be dropped
    pumpFor(0.3);
    EXPECT_EQ(cut.calls, 0);

    Reply again;  // a fresh client works after the old one went
    send(server.url("/hello"), again);
    ASSERT_TRUE(pumpUntil([&] { return again.calls > 0; }));
    EXPECT_TRUE(again.succeed);
}

// The reset of the global state runs the completion the stopped worker queued, so the request is released
// then, not left in the queue for whatever the next frames of a fresh world are.
TEST_F(HttpClientTest, AResetInTheMiddleOfATransferReleasesTheRequestWithoutCallingBack) {
    Reply cut;
    HttpRequest* request = send(server.url("/sleep"), cut);
    // Keeps the request alive past the shutdown so that its count can be read.
    request->retain();
    pumpFor(0.1);
    GlobalState::shutdown();
    // Only the test's own reference is left. A completion still sitting in the queue would hold
    // another and make this 2.
    EXPECT_EQ(request->getReferenceCount(), 1u);
    EXPECT_EQ(cut.calls, 0);
    request->release();
}

}  // namespace
