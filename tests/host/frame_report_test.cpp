/*
 * Checks the figures FrameReport derives from recorded frames and the JSON it writes them to.
 * Tests feed it through recordFrame() and setField(), then read the getters or parse the result of
 * toJson(). Parsing instead of comparing text leaves spacing and number format free, while the
 * type, value and order of the members are still checked.
 */
#include "host/frame_report.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <limits>

TEST(FrameReport, PercentileIsTheNearestRank)
{
    struct Case {
        std::vector<double> times;
        double percent, expected;
    };
    std::vector<double> hundred;
    for (int i = 100; i >= 1; --i) hundred.push_back(i);  // out of order on purpose
    // The rank is the percentage of the count, rounded up and at least 1, in the sorted times. For
    // ten frames, 99 % is 9.9, so rank 10 and the value 10; 0 % takes the first. No value is
    // interpolated, and no frames at all give 0.
    const Case cases[] = {
        {{}, 99, 0},
        {{7}, 99, 7},
        {hundred, 99, 99},
        {hundred, 100, 100},
        {hundred, 50, 50},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 99, 10},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.times.size() << " frames, " << c.percent << " %");
        FrameReport report;
        for (double t : c.times) report.recordFrame(t, true);
        EXPECT_DOUBLE_EQ(report.getFramePercentileMilliseconds(c.percent), c.expected);
    }
}

TEST(FrameReport, MeansCountOnlyTheFramesDrawn)
{
    FrameReport report;
    report.recordFrame(2.0, true, 4, 40);
    // Counted in getFrames() but left out of the means: draw calls are (4 + 2) / 2 = 3 and
    // vertices (40 + 20) / 2 = 30, where dividing by all three frames would give 2 and 20.
    report.recordFrame(4.0, false);  // in the background
    report.recordFrame(6.0, true, 2, 20);
    EXPECT_EQ(report.getFrames(), 3u);
    EXPECT_EQ(report.getFramesDrawn(), 2u);
    EXPECT_DOUBLE_EQ(report.getMeanFrameMilliseconds(), 4.0);
    EXPECT_DOUBLE_EQ(report.getMeanDrawCalls(), 3.0);
    EXPECT_DOUBLE_EQ(report.getMeanVertices(), 30.0);
    // With no frames the mean is 0 and not the NaN of a division by zero.
    EXPECT_DOUBLE_EQ(FrameReport().getMeanDrawCalls(), 0.0);
}

TEST(FrameReport, FieldsFollowTheFiguresInTheOrderFirstSet)
{
    FrameReport report;
    report.recordFrame(1.0, true, 1, 4);
    report.recordFrame(9.25, false);
    report.setField("score", 10);
    report.setField("game_over", true);
    report.setField("player", "Ann \"quoted\"");
    report.setField("score", 25);  // replaced where it stands
    report.setField("ratio", std::numeric_limits<double>::infinity());

    const std::string json = report.toJson();
    rapidjson::Document document;
    document.Parse(json.c_str());
    ASSERT_FALSE(document.HasParseError()) << json;
    std::vector<std::string> names;
    // RapidJSON keeps members in the order of the text, so names shows the order in which they
    // were written.
    for (const auto& member : document.GetObject()) names.emplace_back(member.name.GetString());
    EXPECT_EQ(names,
              (std::vector<std::string>{"frames", "frames_drawn", "frame_time_mean_ms", "frame_time_p99_ms",
                                        "frame_time_max_ms", "draw_calls_per_frame", "vertices_per_frame",
                                        "score", "game_over", "player", "ratio"}));
    EXPECT_DOUBLE_EQ(document["frame_time_max_ms"].GetDouble(), 9.25) << "the worst frame, drawn or not";
    EXPECT_EQ(document["score"].GetInt(), 25);
    EXPECT_TRUE(document["game_over"].IsTrue()) << "a bool stays a bool, not 1";
    EXPECT_STREQ(document["player"].GetString(), "Ann \"quoted\"");
    EXPECT_TRUE(document["ratio"].IsNull()) << "JSON has no infinity";
}

TEST(FrameReport, ListsAreJsonArraysEvenWhenEmpty)
{
    FrameReport report;
    // The last number is above 2147483647, so it would not survive being narrowed to 32 bits.
    report.setField("scores", FrameReport::Numbers{120, 0, 3456789012LL});
    report.setField("overlays", FrameReport::Names{"pause", "settings"});
    report.setField("none", FrameReport::Names{});

    const std::string json = report.toJson();
    rapidjson::Document document;
    document.Parse(json.c_str());
    ASSERT_FALSE(document.HasParseError()) << json;
    ASSERT_TRUE(document["scores"].IsArray());
    ASSERT_EQ(document["scores"].Size(), 3u);
    EXPECT_EQ(document["scores"][0].GetInt64(), 120);
    EXPECT_EQ(document["scores"][2].GetInt64(), 3456789012LL);
    ASSERT_EQ(document["overlays"].Size(), 2u);
    EXPECT_STREQ(document["overlays"][1].GetString(), "settings");
    EXPECT_TRUE(document["none"].IsArray());
    EXPECT_EQ(document["none"].Size(), 0u);
}
