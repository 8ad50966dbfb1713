/*
 * These tests feed short OBJ texts to ParseObj and files on disk to LoadObjFile, then look at the
 * MeshData or the error text that comes back. Good input is judged by index and vertex counts and
 * by spot checks that go through the index list, so they follow what a face draws rather than how
 * vertices are stored. Bad input runs through one parameterised test that ties each text to a line
 * number and a piece of the message. The parser's cases need no files; the last two tests cover
 * what reading from a path adds.
 */
#include "backend/obj_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace trawl::backend {
namespace {

// The quad gives two triangles and the last face one more, so 3 * 3 = 9 indices. Vertices are
// counted per face corner, 4 + 3 = 7, although the text has five "v" lines.
TEST(ObjLoader, ReadsTrianglesQuadsAndVertexColours) {
  const char* text =
      "# a coloured quad and a triangle\n"
      "o Boat\n"
      "v 0 0 0 1 0 0\n"
      "v 1 0 0 0 1 0\n"
      "v 1 1 0 0 0 1\n"
      "v 0 1 0 0.5 0.5 0.5\n"
      "v 0 0 2 1 1 1\n"
      "vn 0 0 1\n"
      "s off\n"
      "f 1//1 2//1 3//1 4//1\n"
      "f -1 1 2\n";
  MeshData mesh;
  std::string error;
  ASSERT_TRUE(ParseObj(text, "boat.obj", &mesh, &error)) << error;
  // The quad splits into two triangles; every corner is its own vertex.
  ASSERT_EQ(mesh.indices.size(), 9u);
  ASSERT_EQ(mesh.vertices.size(), 7u);
  // The text gives three colour numbers; alpha is expected to be filled in as 1.
  EXPECT_EQ(mesh.vertices[mesh.indices[0]].color, glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(mesh.vertices[mesh.indices[2]].color, glm::vec4(0, 0, 1, 1));
  // Index 5 ends the quad's second triangle, so it must be the quad's fourth corner, (0, 1, 0).
  EXPECT_EQ(mesh.vertices[mesh.indices[5]].position, glm::vec3(0, 1, 0));
  // "-1" is the last vertex so far.
  EXPECT_EQ(mesh.vertices[mesh.indices[6]].position, glm::vec3(0, 0, 2));
  EXPECT_EQ(mesh.vertices[mesh.indices[6]].color, glm::vec4(1));
}

// The corners mix position/texture, position/texture/normal and position//normal in one face. With
// "\r\n" ends, a parser that kept the "\r" would see it stuck to the last corner, "3//1".
TEST(ObjLoader, AcceptsEveryCornerFormAndWindowsLineEnds) {
  const char* text = "v 0 0 0\r\nv 1 0 0\r\nv 0 1 0\r\nvt 0 0\r\nvt 1 0\r\nvn 0 0 1\r\nf 1/1 2/2/1 3//1\r\n";
  MeshData mesh;
  std::string error;
  ASSERT_TRUE(ParseObj(text, "m.obj", &mesh, &error)) << error;
  EXPECT_EQ(mesh.indices.size(), 3u);
}

struct BadObj {
  const char* name;
  const char* text;
  // Kept as text because it is pasted between the file name and a colon to form the expected start
  // of the message.
  const char* where;  // expected "file:line"
  const char* what;   // part of the message
};

// gtest finds this by argument lookup when it prints a parameter; without it a failing case would
// be shown as raw bytes.
void PrintTo(const BadObj& c, std::ostream* os) { *os << c.name << ": line " << c.where << ", " << c.what; }

class ObjLoaderErrors : public ::testing::TestWithParam<BadObj> {};

TEST_P(ObjLoaderErrors, NameTheFileLineAndProblem) {
  MeshData mesh;
  mesh.vertices.resize(3);  // must come back empty
  std::string error;
  EXPECT_FALSE(ParseObj(GetParam().text, "Models/Rock.obj", &mesh, &error));
  EXPECT_EQ(error.rfind(std::string("Models/Rock.obj:") + GetParam().where + ":", 0), 0u) << error;
  EXPECT_NE(error.find(GetParam().what), std::string::npos) << error;
  EXPECT_TRUE(mesh.vertices.empty());
  EXPECT_TRUE(mesh.indices.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ObjLoaderErrors,
    ::testing::Values(BadObj{"WordForANumber", "v 0 0 0\nv 1 zero 0\n", "2", "bad number 'zero'"},
                      BadObj{"VertexWithTwoCoordinates", "v 0 0\n", "1", "3 coordinates"},
                      BadObj{"VertexWithFiveNumbers", "v 0 0 0 1 1\n", "1", "3 coordinates"},
                      BadObj{"ColourOutside0To1", "v 0 0 0 2 0 0\n", "1", "outside 0..1"},
                      BadObj{"FaceIndexPastTheEnd", "v 0 0 0\nv 1 0 0\nv 0 1 0\n\nf 1 2 4\n", "5", "vertex index 4 does not exist"},
                      BadObj{"FaceWithTwoCorners", "v 0 0 0\nv 1 0 0\nf 1 2\n", "3", "at least 3 corners"},
                      BadObj{"NegativeIndexBeforeTheStart", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 -4\n", "4", "vertex index -4"},
                      BadObj{"MissingNormal", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1//2 2//2 3//2\n", "4", "normal index"},
                      BadObj{"BadTextureCoordinate", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/a 2 3\n", "4", "texture coordinate"},
                      BadObj{"FourPartCorner", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/1/1/1 2 3\n", "4", "bad face corner"},
                      BadObj{"UnknownStatement", "v 0 0 0\ncurv 1 2\n", "2", "unknown statement 'curv'"},
                      BadObj{"NoFaces", "v 0 0 0\nv 1 0 0\n", "3", "no faces"},
                      BadObj{"NaN", "v nan 0 0\n", "1", "bad number"},
                      BadObj{"VertexWithoutColourAmongColoured", "v 0 0 0 1 0 0\nv 1 0 0 1 0 0\n# a plain one\nv 0 1 0\nf 1 2 3\n",
                             "4", "vertex 3 has no colour, but vertex 1 (line 1) has one"},
                      BadObj{"ColouredVertexAmongPlain", "v 0 0 0\nv 1 0 0 1 0 0\nv 0 1 0\nf 1 2 3\n", "2",
                             "vertex 2 has colour, but vertex 1 (line 1) has none"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ObjLoader, MissingFileIsNamed) {
  MeshData mesh;
  std::string error;
  EXPECT_FALSE(LoadObjFile("/nonexistent/Models/Boat9.obj", &mesh, &error));
  EXPECT_NE(error.find("/nonexistent/Models/Boat9.obj"), std::string::npos) << error;
}

TEST(ObjLoader, ReadsFromDisk) {
  const auto path = std::filesystem::temp_directory_path() / ("trawl_obj_loader_test." + std::to_string(getpid()) + ".obj");
  // The stream is a temporary that closes at the end of this statement, so the text is on disk
  // before LoadObjFile opens it.
  std::ofstream(path) << "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n";
  MeshData mesh;
  std::string error;
  // EXPECT rather than ASSERT lets a failure still reach the line that removes the file.
  EXPECT_TRUE(LoadObjFile(path.string(), &mesh, &error)) << error;
  EXPECT_EQ(mesh.indices.size(), 6u);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace trawl::backend
