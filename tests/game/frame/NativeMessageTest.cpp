#include <gtest/gtest.h>

#include "engine/asset/Reflect.h"
#include "testkit/TestApp.h"

namespace {

// Answers a message by adding components to its own node, the way a toast shown from a native answer
// makes the object pool on the controller's object.
struct Grower : engine::Component {
    int received = 0;
    void grow(const std::string&) {
        ++received;
        for (int i = 0; i < 8; ++i) node().addComponent<engine::Component>();
    }
    static void reflect(engine::Reflect<Grower>& r) { r.method("grow", &Grower::grow); }
};

TEST(NativeMessages, AHandlerMayAddComponentsToItsNodeWhileTheMessageIsDelivered) {
    engine::ComponentRegistry::global().add<Grower>("Grower");
    testkit::TestApp app;
    app.boot();
    engine::Node* node = app.scene().createNode("Receiver");
    auto* first = node->addComponent<Grower>();
    auto* second = node->addComponent<Grower>();
    EXPECT_TRUE(app.engine().sendMessage("Receiver", "grow", "{}"));
    EXPECT_EQ(first->received, 1);
    EXPECT_EQ(second->received, 1) << "every component present when the message came gets it once";
    EXPECT_EQ(node->components().size(), 18u);
}

}  // namespace
