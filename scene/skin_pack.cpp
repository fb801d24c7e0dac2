/*
 * Packs a mesh's source vertices and its normalised joint influences into flat arrays, then
 * deforms every vertex by blending the skin table's matrices. Build copies positions and normals
 * into 4-float lanes and fills each vertex's influences, UpdateInfluences refreshes one vertex,
 * and BuiltFor compares the recorded joint numbers with a table to tell whether the pack still
 * fits it. Run takes the 8-lane AVX loop when kBest is asked and the processor has AVX, otherwise
 * the 4-lane SSE loop, or a scalar loop without SSE2. Each loop does the same operations in the
 * same order.
 */
#include "scene/skin_pack.h"

#include "scene/skin_table.h"

#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
// Defined only for GCC-style x86-64 builds; elsewhere the undefined macro counts as 0 in the #if
// tests below, so the 8-lane code and HasAvx drop out.
#define KINEMO_SKIN_AVX 1
#endif

#if KINEMO_SKIN_AVX
static_assert(sizeof(vector3) == 3 * sizeof(float), "the 8-lane loop writes x, y, z as three floats");

namespace {

// A skin matrix for the 8-lane loop: rows 0 to 2 twice (position lanes,
// normal lanes), row 3 the translation for the position lanes and -0 for
// the normal lanes. Adding -0 changes no float, so the normal lanes do
// exactly what the 4-lane loop's direction transform does.
struct alignas(32) WideMatrix {
    // row[r][0..3] are the position lanes and row[r][4..7] the normal lanes; alignas(32) lets
    // _mm256_load_ps read each row.
    float row[4][8];
};

// Rebuilt on each Run from the table's matrices, one per slot, so the pack's slot numbers index
// this vector the same way.
std::vector<WideMatrix> WideMatrices(const std::vector<matrix44>& matrices) {
    std::vector<WideMatrix> wide(matrices.size());
    for (size_t j = 0; j < matrices.size(); ++j)
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                // The matrix is read row-major: m[6] is row 1, column 2, and lands in row[1][2]
                // and row[1][6].
                wide[j].row[r][c] = matrices[j].m[r * 4 + c];
                wide[j].row[r][c + 4] = r == 3 ? -0.0f : matrices[j].m[r * 4 + c];
            }
    return wide;
}

// Position and normal of a vertex in one 8-lane register: every lane does
// the operations of the 4-lane loop in the same order, half as many
// instructions. No fused multiply-add: it would round differently.
#pragma GCC push_options
#pragma GCC target("avx")
void RunEightLanes(const WideMatrix* matrices, size_t n,
                                                  const uint8_t* counts, const int32_t* slots,
                                                  const float* weights, const float* positions,
                                                  const float* normals, vector3* outPositions,
                                                  vector3* outNormals) {
    // Output index i is pack index i, the i-th vertex Build visited.
    for (size_t i = 0; i < n; ++i) {
        // Four floats per vertex; _mm_load_ps needs the 16-byte alignment that Lanes gives.
        const float* p = positions + 4 * i;
        const float* q = normals + 4 * i;
        const unsigned count = counts[i];
        // No influence on an existing joint: the source position and normal pass through
        // unchanged.
        if (count == 0) {
            outPositions[i].set(p[0], p[1], p[2]);
            outNormals[i].set(q[0], q[1], q[2]);
            continue;
        }
        // Low half holds the position (x, y, z, 0), high half the normal; the permutes broadcast
        // one element within each half, so x holds the position's x in lanes 0 to 3 and the
        // normal's x in lanes 4 to 7.
        const __m256 pq = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_load_ps(p)), _mm_load_ps(q), 1);
        const __m256 x = _mm256_permute_ps(pq, 0x00), y = _mm256_permute_ps(pq, 0x55),
                     z = _mm256_permute_ps(pq, 0xAA);
        // Each vertex has kInfluences entries; only the first count are used.
        const int32_t* slot = slots + i * rgVertex::kInfluences;
        const float* weight = weights + i * rgVertex::kInfluences;
        // (x*row0 + y*row1) + z*row2, then + row3, then times the weight: the grouping of the
        // 4-lane loop's tp and tn followed by the multiply by w.
        const auto term = [&](unsigned k) {
            const WideMatrix& m = matrices[slot[k]];
            const __m256 t = _mm256_add_ps(
                _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(x, _mm256_load_ps(m.row[0])),
                                            _mm256_mul_ps(y, _mm256_load_ps(m.row[1]))),
                              _mm256_mul_ps(z, _mm256_load_ps(m.row[2]))),
                _mm256_load_ps(m.row[3]));
            return _mm256_mul_ps(t, _mm256_broadcast_ss(weight + k));
        };
        __m256 sum = _mm256_setzero_ps();
        if (count == 4) {
            // Four influences, the usual case: no loop to run, the same sums in the same order.
            sum = _mm256_add_ps(_mm256_add_ps(_mm256_add_ps(_mm256_add_ps(sum, term(0)), term(1)), term(2)),
                                term(3));
        } else {
            // One to three influences, summed in slot order.
            for (unsigned k = 0; k < count; ++k) sum = _mm256_add_ps(sum, term(k));
        }
        // Three floats each, straight from the register (x and y, then z).
        const __m128 position = _mm256_castps256_ps128(sum), normal = _mm256_extractf128_ps(sum, 1);
        float* p3 = &outPositions[i].x;
        float* n3 = &outNormals[i].x;
        // _mm_storel_pi writes x and y, and movehl brings z into lane 0 for the single store, so
        // nothing past the three floats of each vector3 is written.
        _mm_storel_pi(reinterpret_cast<__m64*>(p3), position);
        _mm_store_ss(p3 + 2, _mm_movehl_ps(position, position));
        _mm_storel_pi(reinterpret_cast<__m64*>(n3), normal);
        _mm_store_ss(n3 + 2, _mm_movehl_ps(normal, normal));
    }
}
#pragma GCC pop_options

// The CPU query runs once; the static local is initialised on the first call.
bool HasAvx() {
    static const bool has = __builtin_cpu_supports("avx");
    return has;
}

}  // namespace
#endif

// counts_, slots_ and weights_ start at zero; numbers_ records the table's joint order for
// BuiltFor.
void rgSkinPack::Build(const StableVector<rgVertex>& vertices, const rgSkinTable& table) {
    const size_t n = vertices.size();
    positions_.resize(n);
    normals_.resize(n);
    counts_.assign(n, 0);
    slots_.assign(n * rgVertex::kInfluences, 0);
    weights_.assign(n * rgVertex::kInfluences, 0.0f);
    numbers_ = table.Numbers();
    size_t i = 0;
    vertices.ForEach([&](const rgVertex& s) {
        // The fourth lane is 0, so the SSE loops carry a harmless extra lane.
        positions_[i] = {{s.position.x, s.position.y, s.position.z, 0}};
        normals_[i] = {{s.normal.x, s.normal.y, s.normal.z, 0}};
        FillInfluences(i, s, table);
        ++i;
    });
}

void rgSkinPack::FillInfluences(size_t i, const rgVertex& s, const rgSkinTable& table) {
    // The same sum and factor as SkinVertex, over every valid slot.
    float total = 0.0f;
    // Every slot with a joint number counts, even one whose joint the table lacks, so the kept
    // weights are not rescaled among themselves: weights 0.5 and 0.5, the second joint missing,
    // leave one influence of 0.5.
    for (int k = 0; k < rgVertex::kInfluences; ++k)
        if (s.bone[k] >= 0) total += s.weight[k];
    // Compared in double; a total under 0.0001, or NaN, gives factor 0 and every kept weight 0.
    // Example: 0.2 and 0.3 give total 0.5, factor 2, weights 0.4 and 0.6.
    const float f = static_cast<double>(total) >= 0.0001 ? 1.0f / total : 0.0f;
    uint8_t count = 0;
    for (int k = 0; k < rgVertex::kInfluences; ++k) {
        if (s.bone[k] < 0) continue;
        // A negative slot means the table has no such joint; kept influences are packed to the
        // front in their original order.
        const int32_t slot = table.SlotOf(s.bone[k]);
        if (slot < 0) continue;
        slots_[i * rgVertex::kInfluences + count] = slot;
        weights_[i * rgVertex::kInfluences + count] = s.weight[k] * f;
        ++count;
    }
    // Clears the tail so an update that lowers the count leaves no stale slots or weights.
    for (int k = count; k < rgVertex::kInfluences; ++k) {
        slots_[i * rgVertex::kInfluences + k] = 0;
        weights_[i * rgVertex::kInfluences + k] = 0.0f;
    }
    counts_[i] = count;
}

// An index past the built size is ignored.
void rgSkinPack::UpdateInfluences(size_t i, const rgVertex& vertex, const rgSkinTable& table) {
    if (i < counts_.size()) FillInfluences(i, vertex, table);
}

// Vector equality: the same count of numbers, equal in the same order.
bool rgSkinPack::BuiltFor(const rgSkinTable& table) const {
    return numbers_ == table.Numbers();
}

// The output arrays must hold Size() entries each.
void rgSkinPack::Run(const rgSkinTable& table, vector3* positions, vector3* normals,
                     rgSkinKernel kernel) const {
    const size_t n = counts_.size();
    if (n == 0) return;
#if KINEMO_SKIN_AVX
    // kFourLanes takes the SSE path even on an AVX processor.
    if (kernel == rgSkinKernel::kBest && HasAvx()) {
        const std::vector<WideMatrix> wide = WideMatrices(table.Matrices());
        RunEightLanes(wide.data(), n, counts_.data(), slots_.data(), weights_.data(),
                      positions_.data()->v, normals_.data()->v, positions, normals);
        return;
    }
#else
    (void)kernel;
#endif
    // Slot numbers index this array, so the pack must have been built for this table's numbering.
    const matrix44* matrices = table.Matrices().data();
    for (size_t i = 0; i < n; ++i) {
        const unsigned count = counts_[i];
        const float* p = positions_[i].v;
        const float* q = normals_[i].v;
        if (count == 0) {
            positions[i].set(p[0], p[1], p[2]);
            normals[i].set(q[0], q[1], q[2]);
            continue;
        }
        const int32_t* slot = &slots_[i * rgVertex::kInfluences];
        const float* weight = &weights_[i * rgVertex::kInfluences];
#if defined(__SSE2__)
        // Rows of the row-vector matrices blended lane by lane: every lane
        // does the same operations in the same order as the scalar
        // Transform, TransformDirection, scaling and sums.
        const __m128 px = _mm_set1_ps(p[0]), py = _mm_set1_ps(p[1]), pz = _mm_set1_ps(p[2]);
        const __m128 nx = _mm_set1_ps(q[0]), ny = _mm_set1_ps(q[1]), nz = _mm_set1_ps(q[2]);
        __m128 sumP = _mm_setzero_ps(), sumN = _mm_setzero_ps();
        for (unsigned k = 0; k < count; ++k) {
            const float* m = matrices[slot[k]].m;
            // Unaligned loads: the matrices need no particular alignment.
            const __m128 r0 = _mm_loadu_ps(m), r1 = _mm_loadu_ps(m + 4), r2 = _mm_loadu_ps(m + 8),
                         r3 = _mm_loadu_ps(m + 12);
            const __m128 w = _mm_set1_ps(weight[k]);
            const __m128 tp = _mm_add_ps(
                _mm_add_ps(_mm_add_ps(_mm_mul_ps(px, r0), _mm_mul_ps(py, r1)), _mm_mul_ps(pz, r2)),
                r3);
            // No r3 for the normal: a direction takes no translation.
            const __m128 tn =
                _mm_add_ps(_mm_add_ps(_mm_mul_ps(nx, r0), _mm_mul_ps(ny, r1)), _mm_mul_ps(nz, r2));
            sumP = _mm_add_ps(sumP, _mm_mul_ps(tp, w));
            sumN = _mm_add_ps(sumN, _mm_mul_ps(tn, w));
        }
        // Aligned buffers for _mm_store_ps; the fourth lane is dropped.
        alignas(16) float outP[4], outN[4];
        _mm_store_ps(outP, sumP);
        _mm_store_ps(outN, sumN);
        positions[i].set(outP[0], outP[1], outP[2]);
        normals[i].set(outN[0], outN[1], outN[2]);
#else
        // Scalar fallback when SSE2 is not available.
        vector3 sumP(0, 0, 0), sumN(0, 0, 0);
        const vector3 source(p[0], p[1], p[2]), normal(q[0], q[1], q[2]);
        for (unsigned k = 0; k < count; ++k) {
            const matrix44& m = matrices[slot[k]];
            sumP += m.Transform(source) * weight[k];
            sumN += m.TransformDirection(normal) * weight[k];
        }
        positions[i] = sumP;
        normals[i] = sumN;
#endif
    }
}
