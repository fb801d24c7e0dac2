/*
 * Tests the mesh commands (normals, flip, merge, centre pivot, freeze) on a selected mesh built
 * from separate triangles, checking their counts, undo labels and status lines. The mesh's matrix
 * combines non-uniform scale, rotation and translation, and the mesh carries a child node, so the
 * pivot and freeze checks compare world positions before and after.
 */
#include <cmath>
#include <string>
#include <vector>

#include "editing/mesh_commands.h"
#include "scene/user_messages.h"
#include "tests/editing/tool_fixture.h"

namespace {

// A mesh made of loose triangles, placed in the world by a turned, scaled
// and moved local matrix, with a plain node hanging under it.
class MeshCommandsTest : public ToolTest {
protected:
    MeshCommandsTest() {
        // Status lines go to the recorder so the no-selection messages can be read. The destructor
        // unhooks it.
        editor.context.SetMessages(&messages);
        mesh = scene().CreateMesh();
        scene().GetRootNode()->AttachChild(mesh);
        mesh->GetMatrix().scale(2, 1, 0.5f);
        mesh->GetMatrix().rotate_y(0.7f);
        mesh->GetMatrix().translate(5, 1, -2);
        child = new rgSceneNode(&scene());
        mesh->AttachChild(child);
        child->GetMatrix().translate(1, 2, 3);
        mesh->SetSelected(true);
    }
    ~MeshCommandsTest() override { editor.context.SetMessages(nullptr); }

    // Every call adds three new vertices, never shared, all carrying the face's flat normal from
    // the cross product of two edges. For example, (0,0,0), (1,0,0), (0,1,0) gives (0,0,1).
    void Triangle(vector3 a, vector3 b, vector3 c, vector2 uv = {}) {
        const vector3 p[3] = {a, b, c};
        vector3 n = (b - a).CrossProduct(c - a);
        n.norm();
        int index[3];
        for (int k = 0; k < 3; ++k) {
            rgVertex v;
            v.position = p[k];
            v.normal = n;
            v.texcoords = uv;
            index[k] = mesh->AddVertex(v, false);
        }
        mesh->AddFace(index[0], index[1], index[2]);
    }
    // Where vertex i and the child are in the world.
    vector3 World(int i) {
        // Updates the scene first so the global matrix reflects the latest local changes.
        scene().UpdateScene();
        return mesh->GetGlobalMatrix().Transform(mesh->GetVertex(i)->position);
    }
    vector3 ChildWorld() {
        scene().UpdateScene();
        return child->GetGlobalMatrix().pos_component();
    }
    static bool Near(const vector3& a, const vector3& b) {
        return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f &&
               std::fabs(a.z - b.z) < 1e-4f;
    }

    RecordedStatus messages;
    rgMesh* mesh = nullptr;
    rgSceneNode* child = nullptr;
};

TEST_F(MeshCommandsTest, WithoutASelectedMeshNothingHappens) {
    Triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    mesh->SetSelected(false);
    const struct {
        const char* label;
        int (*run)(rgEditor&);
    } commands[] = {
        {"Generate Normals", GenerateMeshNormals},
        {"Flip Faces", FlipMeshFaces},
        {"Merge Duplicate Vertices", [](rgEditor& e) { return MergeDuplicateVertices(e, 0.1f); }},
        {"Center Pivot", CenterMeshPivots},
        {"Freeze Transform", FreezeMeshTransforms},
    };
    // Each command must leave nothing behind: a zero result, a status line naming it, and no undo
    // step.
    for (const auto& c : commands) {
        EXPECT_EQ(c.run(editor), 0) << c.label;
        ASSERT_FALSE(messages.status.empty());
        EXPECT_EQ(messages.status.back(), std::string(c.label) + ": select a mesh first");
    }
    EXPECT_EQ(editor.undo.Count(), 0);
}

TEST_F(MeshCommandsTest, FlipFacesTurnsTrianglesAndNormals) {
    Triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    EXPECT_EQ(FlipMeshFaces(editor), 1);
    EXPECT_EQ(editor.undo.TopLabel(), "Flip Faces");
    mesh = static_cast<rgMesh*>(scene().GetRootNode()->GetChild(0));
    int a, b, c;
    mesh->GetFace(0, a, b, c);
    // Flipping reverses the winding from 0, 1, 2 to 2, 1, 0 and negates the normal.
    EXPECT_EQ((std::vector<int>{a, b, c}), (std::vector<int>{2, 1, 0}));
    EXPECT_FLOAT_EQ(mesh->GetVertex(0)->normal.z, -1);
    editor.Undo();
    // Undo restores a copy of the scene, so the mesh pointer is read again.
    mesh = static_cast<rgMesh*>(scene().GetRootNode()->GetChild(0));
    mesh->GetFace(0, a, b, c);
    EXPECT_EQ((std::vector<int>{a, b, c}), (std::vector<int>{0, 1, 2}));
    EXPECT_FLOAT_EQ(mesh->GetVertex(0)->normal.z, 1);
}

TEST_F(MeshCommandsTest, MergeWeldsCornersButKeepsUvSeams) {
    // A quad of two loose triangles (two corners shared, one within 1e-5),
    // a third triangle on another UV island at the same corner, and a sliver
    // that collapses once merged.
    Triangle({0, 0, 0}, {1, 0, 0}, {1, 1, 0});
    Triangle({0, 0, 0}, {1, 1.00001f, 0}, {0, 1, 0});
    Triangle({0, 0, 0}, {-1, 0, 0}, {0, -1, 0}, {0.5f, 0.5f});
    Triangle({2, 2, 2}, {2, 2, 2.00001f}, {3, 2, 2});
    ASSERT_EQ(mesh->GetVertexCount(), 12);
    // At tolerance 0 the second triangle's (0,0,0) joins the first triangle's. The third
    // triangle's (0,0,0) stays apart because its texture coordinates differ.
    EXPECT_EQ(MergeDuplicateVertices(editor, 0.0f), 1);  // only the exact copy of (0, 0, 0)
    // At 0.001 the (1, 1.00001, 0) corner joins (1, 1, 0), and the sliver's two close corners
    // join. That is 2 more, leaving 12 - 3 = 9 vertices.
    EXPECT_EQ(MergeDuplicateVertices(editor, 0.001f), 2);
    EXPECT_EQ(editor.undo.TopLabel(), "Merge Duplicate Vertices");
    EXPECT_EQ(mesh->GetVertexCount(), 9);
    ASSERT_EQ(mesh->GetFaceCount(), 3);  // the sliver went
    int a, b, c;
    mesh->GetFace(1, a, b, c);
    // The second triangle first had vertices 3, 4, 5. Vertex 3 became 0, vertex 4 became 2, and
    // vertex 5 moved down to 3 once the merged ones were removed.
    EXPECT_EQ((std::vector<int>{a, b, c}), (std::vector<int>{0, 2, 3}));
    mesh->GetFace(2, a, b, c);
    EXPECT_NE(a, 0) << "the corner on the other UV island stays its own vertex";
}

TEST_F(MeshCommandsTest, CenterPivotAndFreezeTransformMoveNothingInTheWorld) {
    Triangle({1, 1, 1}, {3, 1, 1}, {1, 4, 2});
    std::vector<vector3> before;
    for (int i = 0; i < 3; ++i) before.push_back(World(i));
    const vector3 childBefore = ChildWorld();

    EXPECT_EQ(CenterMeshPivots(editor), 1);
    EXPECT_EQ(editor.undo.TopLabel(), "Center Pivot");
    // Centring subtracts the bounding-box centre from each vertex: (1,1,1) - (2,2.5,1.5). The
    // matrix takes up that shift, so world positions hold.
    EXPECT_TRUE(Near(mesh->GetVertex(0)->position, {-1, -1.5f, -0.5f}));  // box centre (2, 2.5, 1.5)
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Near(World(i), before[size_t(i)])) << i;
    EXPECT_TRUE(Near(ChildWorld(), childBefore));

    EXPECT_EQ(FreezeMeshTransforms(editor), 1);
    EXPECT_EQ(editor.undo.TopLabel(), "Freeze Transform");
    matrix44 identity;
    identity.ident();
    // Freezing folds the whole local matrix into the vertices. The child's matrix must change as
    // well, since its world position stays put.
    EXPECT_TRUE(mesh->GetMatrix() == identity);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Near(World(i), before[size_t(i)])) << i;
    EXPECT_TRUE(Near(ChildWorld(), childBefore));
    // The non-uniform scale went into the vertices: normals stay at right
    // angles to the face and of unit length.
    const vector3 e1 = mesh->GetVertex(1)->position - mesh->GetVertex(0)->position;
    const vector3 e2 = mesh->GetVertex(2)->position - mesh->GetVertex(0)->position;
    const vector3 n = mesh->GetVertex(0)->normal;
    EXPECT_NEAR(n.DotProduct(e1), 0, 1e-4f);
    EXPECT_NEAR(n.DotProduct(e2), 0, 1e-4f);
    EXPECT_NEAR(n.len(), 1, 1e-5f);

    // Two undos, of the freeze and then the centring, restore the first corner to (1,1,1).
    editor.Undo();
    editor.Undo();
    mesh = static_cast<rgMesh*>(scene().GetRootNode()->GetChild(0));
    EXPECT_TRUE(Near(mesh->GetVertex(0)->position, {1, 1, 1}));
}

}  // namespace
