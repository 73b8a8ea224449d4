/*
 * Checks which events reach the journal file: one JSON envelope to a line, and nothing from a
 * refused file name or a dropped event.
 */
#include <gmock/gmock.h>

#include "engine/common/cvar/cvar.h"
#include "engine/services/zmq/zmq_services.h"
#include "tests/support/core/test_core.h"

TEST(StatsJournal, GetsOnlyWholeEnvelopesWithoutLibzmq) {
    TestCore core;
    ZMQ_RegisterCvars();
    for (const char* refused : {".stats.jsonl", "a/stats.jsonl", "stats.json"}) {
        Cvar_Store("sv_statsJournal", refused);
        ZMQ_PublishBareEvent("A");
        EXPECT_FALSE(core.ReadFile(refused)) << refused;
    }

    Cvar_Store("sv_statsJournal", "stats.jsonl");
    core.TakeOutput();
    ZMQ_PublishStats("A", "{}{}");
    // This payload is just small enough, but its envelope adds 20 bytes. One byte more, as in C,
    // and the payload itself is refused.
    ZMQ_PublishStats("B", std::string(32768, '1'));
    ZMQ_PublishStats("C", std::string(32769, '1'));
    EXPECT_EQ(core.TakeOutput(), "ZMQ: dropped malformed A JSON publication\n"
                                 "ZMQ: dropped oversized B publication (32788 bytes)\n"
                                 "ZMQ: dropped unterminated or oversized C JSON publication\n");

    // Control byte 1 is left out, the long type is cut to 128, and the newline in the data becomes
    // a space, which keeps a record on one line.
    ZMQ_PublishBareEvent("\"\n\x01");
    ZMQ_PublishStats(std::string(200, 'T'), " [\n] ");
    EXPECT_EQ(core.ReadFile("stats.jsonl"),
              "{\"TYPE\":\"\\\"\\n\",\"DATA\":null}\n{\"TYPE\":\"" + std::string(128, 'T') + "\",\"DATA\": [ ] }\n");
    ZMQ_Shutdown();
}
