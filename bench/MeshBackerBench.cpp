// Combining 1,000 static renderers of 500 vertices each into one mesh (gather, world-space rewrite of
// every source, upload), beside a plain loop that only copies and transforms the same vertices, normals,
// tangents, texture coordinates and indices with glm, in the same run, with the ratio of the times; and
// baking 60 frames of a 5,000-vertex, 50-bone character through the crowd animation's frame cache, in
// vertices per second.
#include "graphics/MeshBacker.h"

#include "bench/support/BenchMain.h"
#include "graphics/MorphAnimationClip.h"
#include "platform/engine/AnimationClip.h"
#include "platform/engine/MeshFilter.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/SkinnedMeshRenderer.h"

#include <benchmark/benchmark.h>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using Engine::Mesh;
using Engine::Quaternion;
using Engine::SceneObject;
using Engine::Vector3;

// 1,000 sources of 500 vertices make 500,000 vertices per combine, more than a 16-bit index can
// address, so every index list here is 32-bit.
constexpr int kRenderers = 1000;
constexpr int kVertices = 500;
constexpr int kMaterials = 4;

// The scene of sources, made once: each renderer with its own mesh and a random pose.
struct Scene {
  // Parallel lists: meshes[r] is the mesh that renderers[r] shows, and BM_GlmPeer pairs them by
  // index. The renderers are plain pointers to components of the scene's objects, so those objects
  // must not be destroyed while a benchmark still uses them.
  std::vector<Engine::Renderer*> renderers;
  std::vector<std::shared_ptr<Mesh>> meshes;

  // Built on the first call by whichever benchmark runs first. Both callers ask for it ahead of
  // their timed loop, so the building is never measured and both work on the same sources.
  static const Scene& Get() {
    static Scene scene = Make();
    return scene;
  }

 private:
  static Scene Make() {
    Scene scene;
    // The fixed seed gives the same meshes and poses on every start of the program, so times from
    // separate runs can be compared.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1, 1);
    std::vector<std::shared_ptr<Engine::Material>> materials;
    for (int m = 0; m < kMaterials; ++m) materials.push_back(std::make_shared<Engine::Material>());
    for (int r = 0; r < kRenderers; ++r) {
      auto mesh = std::make_shared<Mesh>("source" + std::to_string(r));
      std::vector<Vector3> vertices, normals;
      std::vector<Engine::Vector4> tangents;
      std::vector<Engine::Vector2> uv;
      for (int v = 0; v < kVertices; ++v) {
        vertices.push_back({unit(random), unit(random), unit(random)});
        // The 2 added to z keeps it at 1 or more, so the vector cannot have zero length when it is
        // normalized. The tangent below does the same with x.
        normals.push_back(Vector3{unit(random), unit(random), unit(random) + 2}.Normalized());
        tangents.push_back(Engine::Vector4(Vector3{unit(random) + 2, unit(random), unit(random)}.Normalized(), 1));
        uv.push_back({unit(random), unit(random)});
      }
      std::vector<std::uint32_t> indices;
      // Each vertex but the last two starts a triangle: 498 triangles, or 1,494 indices per mesh,
      // with neighbours sharing two vertices.
      for (std::uint32_t t = 0; t + 2 < kVertices; ++t) indices.insert(indices.end(), {t, t + 1, t + 2});
      mesh->SetVertices(vertices);
      mesh->SetNormals(normals);
      mesh->SetTangents(tangents);
      mesh->SetUV(0, uv);
      mesh->SetTriangles(indices, 0);
      auto object = SceneObject::Create("renderer" + std::to_string(r));
      object->GetTransform()->SetLocalPosition({unit(random) * 100, unit(random) * 100, unit(random) * 100});
      object->GetTransform()->SetLocalRotation(Quaternion::Euler(unit(random) * 180, unit(random) * 180, unit(random) * 180));
      // The scale lies between 0.5 and 2.5 and is equal on all axes. The peer depends on that: it
      // rotates normals with the plain 3x3 part of the matrix, which would bend them under an
      // uneven scale.
      float s = 1.5f + unit(random);
      object->GetTransform()->SetLocalScale({s, s, s});
      object->AddComponent<Engine::MeshFilter>()->SetSharedMesh(mesh);
      auto* renderer = object->AddComponent<Engine::MeshRenderer>();
      // Materials are dealt out in turn, so each of the four is shared by 250 renderers and
      // neighbours in the list differ in material.
      renderer->SetSharedMaterial(materials[static_cast<std::size_t>(r % kMaterials)]);
      scene.renderers.push_back(renderer);
      scene.meshes.push_back(mesh);
    }
    return scene;
  }
};

// Average seconds per run under keys such as "ours/fresh" and "glm/reused"; PrintRatios builds the
// same keys. The library may call a benchmark several times while it settles on an iteration
// count, and each call overwrites its entry, so the last call counts.
std::map<std::string, double>& SecondsPerRun() {
  static std::map<std::string, double> seconds;
  return seconds;
}

// Arg 0: a fresh combiner per run. Arg 1: one combiner reused after Clear, its lists keeping their capacity.
void BM_MeshBacker(benchmark::State& state) {
  const Scene& scene = Scene::Get();
  const bool reuse = state.range(0) != 0;
  Core::MeshBacker kept;
  double total = 0;
  for (auto _ : state) {
    // The ratio uses this clock, not the library's, so the cost of pausing and resuming the
    // library's timer stays out of it.
    auto start = std::chrono::steady_clock::now();
    // Constructed in both modes, so the reused mode also pays for an empty combiner. Its
    // destructor runs at the end of the loop body, after the total has been taken.
    Core::MeshBacker fresh;
    Core::MeshBacker& backer = reuse ? kept : fresh;
    backer.SetBackerType(Core::MeshBackerType::MESH_RENDER);
    backer.SetDoNormal(true);
    backer.SetDoTangents(true);
    backer.SetDoUV(true);
    backer.AddSceneObjects(scene.renderers);
    // Every source is added before the first one is updated, and Apply follows once all are
    // updated.
    for (Engine::Renderer* renderer : scene.renderers) backer.UpdateMeshRenderObject(renderer);
    backer.Apply();
    backer.Clear();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    // Without this, each run would leave another combined object in the scene. Taking the last
    // entry relies on nothing else creating an object during the run; the shared source objects
    // must survive for later runs.
    SceneObject::DestroyNow(SceneObject::All().back());  // the output object, newest in the scene
    state.ResumeTiming();
  }
  SecondsPerRun()[reuse ? "ours/reused" : "ours/fresh"] = total / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * kRenderers * kVertices);
}

// The peer: the same world matrices computed with glm from the same local poses, every stream copied and
// transformed once into lists reserved up front, indices offset by each source's first vertex. Arg 0:
// fresh lists per run; arg 1: lists kept from run to run.
void BM_GlmPeer(benchmark::State& state) {
  const Scene& scene = Scene::Get();
  // Points into the lists of the scene's meshes without copying them; the pointers hold because
  // the static scene keeps the meshes alive.
  struct Source {
    glm::mat4 world;
    const std::vector<Vector3>* vertices;
    const std::vector<Vector3>* normals;
    const std::vector<Engine::Vector4>* tangents;
    const std::vector<Engine::Vector2>* uv;
    const std::vector<std::uint32_t>* indices;
  };
  const bool reuse = state.range(0) != 0;
  std::vector<glm::vec3> keptPositions, keptNormals;
  std::vector<glm::vec4> keptTangents;
  std::vector<glm::vec2> keptUV;
  std::vector<std::uint32_t> keptIndices;
  double total = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    std::vector<glm::vec3> freshPositions, freshNormals;
    std::vector<glm::vec4> freshTangents;
    std::vector<glm::vec2> freshUV;
    std::vector<std::uint32_t> freshIndices;
    auto& positions = reuse ? keptPositions : freshPositions;
    auto& normals = reuse ? keptNormals : freshNormals;
    auto& tangents = reuse ? keptTangents : freshTangents;
    auto& uv = reuse ? keptUV : freshUV;
    auto& indices = reuse ? keptIndices : freshIndices;
    // clear keeps the capacity, so with reused lists the reserve calls below allocate only in the
    // first run.
    positions.clear(), normals.clear(), tangents.clear(), uv.clear(), indices.clear();
    std::vector<Source> sources;
    sources.reserve(scene.renderers.size());
    for (std::size_t r = 0; r < scene.renderers.size(); ++r) {
      // The source objects are created without a parent, so the local pose is the world pose and
      // no parent chain has to be multiplied in.
      const Engine::Transform* t = scene.renderers[r]->Owner()->GetTransform();
      const Quaternion& q = t->LocalRotation();
      const Vector3& p = t->LocalPosition();
      const Vector3& s = t->LocalScale();
      // glm's quaternion constructor takes w first. The product scales, then rotates, then moves:
      // with scale 2, no rotation and position x = 10, a vertex at x = 1 lands at 12.
      glm::mat4 world = glm::translate(glm::mat4(1), {p.x, p.y, p.z}) * glm::mat4_cast(glm::quat(q.w, q.x, q.y, q.z)) *
                        glm::scale(glm::mat4(1), {s.x, s.y, s.z});
      const Mesh& mesh = *scene.meshes[r];
      sources.push_back({world, &mesh.Vertices(), &mesh.Normals(), &mesh.Tangents(), &mesh.UV(0), &mesh.GetTriangles(0)});
    }
    std::size_t count = static_cast<std::size_t>(kRenderers) * kVertices;
    positions.reserve(count), normals.reserve(count), tangents.reserve(count), uv.reserve(count);
    // Room for 1,500,000 indices; the sources hold 1,494 each, 1,494,000 in all, so the list never
    // grows while it is filled.
    indices.reserve(count * 3);
    for (const Source& source : sources) {
      // Must be read before this source's vertices are appended. For the second source it is 500,
      // so its index 2 becomes 502 in the combined list.
      auto base = static_cast<std::uint32_t>(positions.size());
      // The 3x3 part leaves out the translation, which must not move directions. Normalizing then
      // removes the uniform scale from the normals.
      glm::mat3 n(source.world);
      for (std::size_t v = 0; v < source.vertices->size(); ++v) {
        const Vector3& p = (*source.vertices)[v];
        const Vector3& nn = (*source.normals)[v];
        const Engine::Vector4& tt = (*source.tangents)[v];
        positions.push_back(glm::vec3(source.world * glm::vec4(p.x, p.y, p.z, 1)));
        normals.push_back(glm::normalize(n * glm::vec3(nn.x, nn.y, nn.z)));
        tangents.push_back(glm::vec4(n * glm::vec3(tt.x, tt.y, tt.z), tt.w));
        uv.push_back({(*source.uv)[v].x, (*source.uv)[v].y});
      }
      for (std::uint32_t i : *source.indices) indices.push_back(i + base);
    }
    // Makes the results count as used, so the compiler cannot drop the work that fills these
    // lists.
    benchmark::DoNotOptimize(positions.data());
    benchmark::DoNotOptimize(indices.data());
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  SecondsPerRun()[reuse ? "glm/reused" : "glm/fresh"] = total / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * kRenderers * kVertices);
}

// 60 frames of a 5,000-vertex character skinned to 50 bones (a chain), each vertex on four bones,
// baked through a fresh frame cache per run: the clip is sampled and the mesh skinned for every frame.
void BM_BakeFrames(benchmark::State& state) {
  // 60 frames at the clip's 30 per second span the two seconds its keys cover.
  constexpr int kBones = 50, kCharacterVertices = 5000, kFrames = 60;
  auto character = SceneObject::Create("character");
  auto body = SceneObject::Create("body");
  body->SetParent(character.Get(), false);
  std::vector<Engine::Transform*> bones;
  std::vector<Engine::Matrix4x4> bindposes;
  Engine::TransformTrack dummy;
  auto clip = std::make_shared<Engine::AnimationClip>("walk");
  clip->SetFrameRate(30);
  clip->SetWrapMode(Engine::WrapMode::Loop);
  SceneObject* parent = character.Get();
  std::string path;
  for (int b = 0; b < kBones; ++b) {
    auto bone = SceneObject::Create("b" + std::to_string(b));
    bone->SetParent(parent, false);
    bone->GetTransform()->SetLocalPosition({0, 0.1f, 0});
    bones.push_back(bone->GetTransform());
    // Taken after the bone has its parent and rest position, since both enter the matrix. Bone b
    // rests at height 0.1 * (b + 1), so the last one stands at 5, the top of the range the
    // vertices are drawn from.
    bindposes.push_back(bone->GetTransform()->WorldToLocalMatrix());
    // Paths start below the character and grow with the chain: "b0", "b0/b1", "b0/b1/b2".
    if (b != 0) path += '/';
    path += bone->Name();
    Engine::TransformTrack track{path, {}, {}, {}};
    // Keys at 0, 1 and 2 seconds; only the middle one turns the bone, by 3 degrees times b % 5.
    // Bone 7 turns 6 degrees, bone 10 none. First and last key are equal, so the loop closes
    // without a jump.
    for (int k = 0; k <= 2; ++k)
      track.rotations.push_back({k * 1.0f, Quaternion::Euler(0, 0, (k == 1 ? 3.0f : 0.0f) * static_cast<float>(b % 5))});
    clip->SetTrack(track);
    parent = bone.Get();
  }
  auto mesh = std::make_shared<Mesh>("character");
  std::mt19937 random(11);
  std::uniform_real_distribution<float> unit(0, 1);
  // Both ends are included, hence kBones - 1 as the highest bone index.
  std::uniform_int_distribution<int> pick(0, kBones - 1);
  std::vector<Vector3> vertices, normals;
  std::vector<Engine::BoneWeight> weights;
  for (int v = 0; v < kCharacterVertices; ++v) {
    vertices.push_back({unit(random), unit(random) * 5, unit(random)});
    normals.push_back(Vector3{unit(random), 1, unit(random)}.Normalized());
    // The weights add up to 1. The four bones are drawn independently, so a vertex may name the
    // same bone twice.
    weights.push_back({pick(random), pick(random), pick(random), pick(random), 0.4f, 0.3f, 0.2f, 0.1f});
  }
  std::vector<std::uint32_t> indices;
  // Separate triangles this time: 1,666 of them use 4,998 vertices, and the last two vertices
  // belong to none but are still skinned and counted.
  for (std::uint32_t t = 0; t + 2 < kCharacterVertices; t += 3) indices.insert(indices.end(), {t, t + 1, t + 2});
  mesh->SetVertices(vertices);
  mesh->SetNormals(normals);
  mesh->SetTriangles(indices, 0);
  mesh->SetBoneWeights(weights);
  mesh->SetBindposes(bindposes);
  auto* smr = body->AddComponent<Engine::SkinnedMeshRenderer>();
  smr->SetSharedMesh(mesh);
  smr->SetBones(bones);
  auto* filter = body->AddComponent<Engine::MeshFilter>();
  // Made once and handed to every run's cache, so meshes can be recycled across runs while the
  // cache itself starts empty.
  auto pool = std::make_shared<Core::MorphMeshPool>();
  for (auto _ : state) {
    Core::MorphAnimationClip frames(mesh, *clip, pool);
    for (int f = 0; f < kFrames; ++f) {
      frames.DrawFrame(f, *filter, *smr, *clip, *character);
      frames.RecycleMesh();  // no frame is kept: the next bake reuses the mesh
    }
    // Guards against reporting a speed for frames that were never baked.
    if (!frames.IsBaked(kFrames - 1)) return state.SkipWithError("a frame was not baked");
    frames.Dispose();
  }
  state.SetItemsProcessed(state.iterations() * kFrames * kCharacterVertices);
  // The counter holds the total of vertices; kIsRate makes the library divide it by the measured
  // time.
  state.counters["vertices_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kFrames * kCharacterVertices, benchmark::Counter::kIsRate);
  // The library may call this function more than once, and each call builds its own character.
  SceneObject::DestroyNow(character.Get());
}

BENCHMARK(BM_MeshBacker)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlmPeer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BakeFrames)->Unit(benchmark::kMillisecond);

void PrintRatios() {
  const auto& seconds = SecondsPerRun();
  for (const char* mode : {"fresh", "reused"}) {
    std::string ours = std::string("ours/") + mode, glm = std::string("glm/") + mode;
    // A benchmark left out by a command-line filter records no time, and at() below would throw
    // for its missing key.
    if (!seconds.count(ours) || !seconds.count(glm)) continue;
    std::printf("combine %d x %d vertices, %s lists: ours %.2f ms, glm copy-and-transform %.2f ms, ratio %.2fx (goal 1.5x)\n",
                kRenderers, kVertices, mode, seconds.at(ours) * 1e3, seconds.at(glm) * 1e3, seconds.at(ours) / seconds.at(glm));
  }
}

}  // namespace

// The ratios are handed over as a callback because the times exist only after the benchmarks have
// run.
int main(int argc, char** argv) { return BenchSupport::RunThen(argc, argv, PrintRatios); }
