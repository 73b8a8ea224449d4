#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "renderer/common/capture/screenshot.h"
#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/commands/command_list.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/images/color_tables.h"
#include "renderer/common/models/md3.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/tessellator/tessellator.h"
#include "renderer/common/tessellator/waves.h"
#include "tests/support/renderer/fake_engine.h"
#include "tests/support/renderer/test_backend.h"

/// A registered renderer without assets, with a batch open for a shader of the test's own.
class BackEndTest : public testing::Test {
protected:
    BackEndTest() {
        services.WindowIsMinimized = [] { return false; };
        R_ResetFrontEnd();
        R_ClearCommandList();
        R_ClearScreenshotRequests();
        R_InitWaveTables();
        R_InitNoiseTables();
        renderer.registered = true;
        overbright = {};
        std::memset(static_cast<void*>(&tess), 0, sizeof(tess));
        backEnd = {};
        backEnd.entity = &backEnd.worldEntity;
        backEnd.view.axis = backEnd.orientation.axis = kIdentityAxis;
        R_BeginTessSurface(shader, 0);
    }

    FakeEngine engine;
    Shader shader{.name = "test", .sort = kSortOpaque, .needsNormals = true};
};

/// The same on the test back end, which keeps what it is given from a fresh start.
class RecordingBackEndTest : public BackEndTest {
protected:
    RecordingBackEndTest() {
        testBackend = {};
        backendHoldsWorldBuffers = false;
    }
};

/// One frame of one triangle, facing up.
struct Md3Triangle : Md3Surface {
    Md3Triangle() {
        constexpr int16_t kEdge = 8 / kMd3UnitsPerStep;
        kind = SK_MD3;
        vertices = points;
        frameBounds = box;
        indexes = triangle;
        texCoords = coords;
        points = {{{{0, 0, 0}, 0, 0}, {{0, kEdge, 0}, 0, 0}, {{kEdge, 0, 0}, 0, 0}}};
    }
    std::array<Md3Vertex, 3> points;
    std::array<Bounds, 1> box{};
    std::array<uint16_t, 3> triangle = {0, 1, 2};
    std::array<Vec2, 3> coords{};
};

/// A world triangle soup that holds its own vertices and indexes. Its spans point into it, so it is not copied.
struct OwnedTriangles : TriangleSurface {
    OwnedTriangles(std::vector<BspVertex> vertexList, std::vector<uint32_t> indexList)
        : points(std::move(vertexList)), triangle(std::move(indexList)) {
        kind = SK_TRIANGLES;
        vertices = points;
        indexes = triangle;
    }
    OwnedTriangles(const OwnedTriangles&) = delete;
    OwnedTriangles& operator=(const OwnedTriangles&) = delete;

    std::vector<BspVertex> points;
    std::vector<uint32_t> triangle;
};
