/*
 * Counts, for a list of rectangles, the samples that pass an equal and a less-or-equal depth test,
 * and hands the counts on one run later. Each run first gathers what the previous one asked, then
 * draws the rectangles invisibly inside new queries. The pairs wait in running between the two.
 */
#include "renderer/gl/frame/occlusion_queries.h"

#include "renderer/common/backend.h"
#include "renderer/common/tessellator/tessellator.h"
#include "renderer/gl/api/capabilities.h"
#include "renderer/gl/effects/plain_draw.h"
#include "renderer/gl/shading/draw_calls.h"

namespace {

FixedVector<OcclusionQueryPair, kMaxOcclusionQueries> running;

GLuint Ask(GLuint query, GLenum question) {
    GLuint answer = 0;
    gl.GetQueryObjectuivARB(query, question, &answer);
    return answer;
}

/// A count that is not ready yet is passed over, and never waited for.
void CollectResults() {
    for (const OcclusionQueryPair& queries : running) {
        // The less-or-equal query is issued second, and OpenGL finishes queries of one target in
        // order, so once it is available the equal count can be read without waiting too.
        if (!Ask(queries.depthLessOrEqual, GL_QUERY_RESULT_AVAILABLE)) continue;
        R_NoteAdCellSamples(queries,
                            {Ask(queries.depthEqual, GL_QUERY_RESULT), Ask(queries.depthLessOrEqual, GL_QUERY_RESULT)});
    }
    running.clear();
}

void CountSamples(GLuint query, uint32_t stateBits, std::span<const Vec3> corners) {
    GL_State(stateBits);
    gl.BeginQueryARB(GL_SAMPLES_PASSED, query);
    RB_DrawPoints(GL_TRIANGLE_FAN, corners);
    gl.EndQueryARB(GL_SAMPLES_PASSED);
}

}  // namespace

OcclusionQueryPair Backend_CreateOcclusionQueries() {
    GLuint names[2] = {};
    if (glCaps.occlusionQueries) gl.GenQueriesARB(2, names);
    return {names[0], names[1]};
}

void Backend_DeleteOcclusionQueries(const OcclusionQueryPair& queries) {
    const GLuint names[] = {queries.depthEqual, queries.depthLessOrEqual};
    if (glCaps.occlusionQueries) gl.DeleteQueriesARB(2, names);
    // The whole list goes, not just this pair, so that no deleted name is left to be asked.
    running.clear();
}

void RB_RunOcclusionQueries(const AdQueryList& records) {
    if (!glCaps.occlusionQueries) return;
    RB_EndSurface();
    // Has to come before the queries are begun again, which would discard their last results.
    CollectResults();
    const ScopedPlainDraw plain(0);
    const ScopedInvisible invisible;
    GL_SetCullMode(CullType::kTwoSided);
    for (const OcclusionQueryRecord& record : records) {
        CountSamples(record.queries.depthEqual, GLS_DEPTHFUNC_EQUAL, record.corners);
        CountSamples(record.queries.depthLessOrEqual, 0, record.corners);
        running.push_back(record.queries);
    }
}
