/*
 * Builds the GL programs of the 3D scene and the overlay from the GLSL text held here and looks up
 * their uniform locations. Both build functions go through LinkKept, which tries a binary saved at
 * an earlier start and otherwise falls back to Compile and Link. A failure travels back as an
 * empty program, with the driver's log in error. The scene cache sits on top and remembers
 * refusals as well as programs. A GL context must be current throughout, and a successful build
 * leaves its program in use.
 */
#include "engine/render/GLShaders.h"

#include "platform/WarningLog.h"

#include <optional>
#include <vector>

namespace {

const char* const kSceneVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aTexCoord;
uniform mat4 uMvp;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform vec2 uTexScale;
uniform vec4 uColor;
uniform bool uLit;
uniform vec3 uLightPosition;
uniform vec3 uLightDiffuse;
uniform vec3 uLightAmbient;
out vec4 vColor;
out vec2 vTexCoord;
void main() {
  gl_Position = uMvp * vec4(aPosition, 1.0);
  vTexCoord = aTexCoord * uTexScale;
  vColor = uColor;
  if (uLit) {
    vec3 world = (uModel * vec4(aPosition, 1.0)).xyz;
    vec3 n = uNormalMatrix * aNormal;
    vec3 l = uLightPosition - world;
    float lengths = length(n) * length(l);
    float diffuse = lengths > 0.0 ? max(dot(n, l) / lengths, 0.0) : 0.0;
    vColor.rgb = clamp(uColor.rgb * (uLightAmbient + uLightDiffuse * diffuse), 0.0, 1.0);
  }
}
)";

// Compiled once per variant (texture mode, layer count, translucency) so that software GL
// runs no dead branch per pixel, and opaque variants keep the early depth test (no discard).
const char* const kSceneFragment = R"(
precision mediump float;
in vec4 vColor;
in vec2 vTexCoord;
uniform sampler2D uTexture;
uniform sampler2D uLayer1;
uniform sampler2D uLayer2;
out vec4 fragColor;
void main() {
  vec4 c = vColor;
#if TEXTURE_MODE == 1
  c *= texture(uTexture, vTexCoord);
#elif TEXTURE_MODE == 2
  vec4 t = texture(uTexture, vTexCoord);
  c.rgb = mix(c.rgb, t.rgb, t.a);
#elif TEXTURE_MODE == 3
  c = texture(uTexture, vTexCoord);
#endif
#if LAYERS > 0
  c *= texture(uLayer1, vTexCoord);
#endif
#if LAYERS > 1
  c *= texture(uLayer2, vTexCoord);
#endif
#if TRANSLUCENT
  if (c.a <= 0.0) discard;
#endif
  fragColor = c;
}
)";

// Turns view pixels with y downwards into clip space: in an 800 x 600 view, pixel (400, 150)
// becomes (0, 0.5) and pixel (0, 0) the top left corner (-1, 1). The modes arrive as floats, so
// 0.5 is added before the cut to int, and flat keeps them from being interpolated.
const char* const kOverlayVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aTexCoord;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aMode;
uniform vec2 uViewSize;
out vec2 vTexCoord;
out vec4 vColor;
flat out int vTextureMode;
flat out int vOpaque;
void main() {
  gl_Position = vec4(aPosition.x / uViewSize.x * 2.0 - 1.0, 1.0 - aPosition.y / uViewSize.y * 2.0,
                     0.0, 1.0);
  vTexCoord = aTexCoord;
  vColor = aColor;
  vTextureMode = int(aMode.x + 0.5);
  vOpaque = int(aMode.y + 0.5);
}
)";

// The texture is read before the mode is looked at, because a read inside a branch that differs
// between pixels has undefined derivatives. Mode 0 ignores the result. The opaque flag acts last:
// it overrides whatever alpha the mode produced and also skips the discard.
const char* const kOverlayFragment = R"(#version 330 core
precision mediump float;
in vec2 vTexCoord;
in vec4 vColor;
flat in int vTextureMode;
flat in int vOpaque;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  vec4 c = vColor;
  vec4 t = texture(uTexture, vTexCoord);
  if (vTextureMode == 1) c *= t;
  else if (vTextureMode == 2) c.rgb = mix(c.rgb, t.rgb, t.a);
  // A picture shown as drawn, which the sprite's own alpha still fades (a button that can't
  // be used now).
  else if (vTextureMode == 3) c = vec4(t.rgb, t.a * c.a);
  if (vOpaque != 0) c.a = 1.0;
  else if (c.a <= 0.0) discard;
  fragColor = c;
}
)";

// Returns an empty shader on failure and writes to error only then, so an earlier message survives
// a later success.
TGLShader Compile(GLenum kind, const char* source, std::string& error) {
  TGLShader shader(glCreateShader(kind));
  glShaderSource(shader.Name(), 1, &source, nullptr);
  glCompileShader(shader.Name());
  GLint ok = GL_FALSE;
  glGetShaderiv(shader.Name(), GL_COMPILE_STATUS, &ok);
  if (ok) return shader;
  GLint length = 0;
  glGetShaderiv(shader.Name(), GL_INFO_LOG_LENGTH, &length);
  // At least one zero byte is kept, so that a driver reporting no log still yields a valid empty
  // string.
  std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1), '\0');
  glGetShaderInfoLog(shader.Name(), static_cast<GLsizei>(log.size()), nullptr, log.data());
  error = log.data();
  return TGLShader();
}

// Both stages are compiled before either is checked; when both fail, error holds the fragment
// shader's log. Pass retrievable only where BinariesSupported holds, since the call behind it
// belongs to the same GL feature.
TGLProgram Link(const char* vertex, const char* fragment, bool retrievable, std::string& error) {
  const TGLShader vs = Compile(GL_VERTEX_SHADER, vertex, error);
  const TGLShader fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
  if (!vs || !fs) return TGLProgram();
  TGLProgram program(glCreateProgram());
  // The hint takes effect at the next link, so it has to come before glLinkProgram.
  if (retrievable) glProgramParameteri(program.Name(), GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
  glAttachShader(program.Name(), vs.Name());
  glAttachShader(program.Name(), fs.Name());
  glLinkProgram(program.Name());
  GLint ok = GL_FALSE;
  glGetProgramiv(program.Name(), GL_LINK_STATUS, &ok);
  if (ok) return program;
  std::vector<char> log(1024, '\0');
  glGetProgramInfoLog(program.Name(), static_cast<GLsizei>(log.size()), nullptr, log.data());
  error = log.data();
  return TGLProgram();
}

// Program binaries need GL 4.1 or the extension, and a driver offering a format at all.
bool BinariesSupported() {
  // Asked once and then remembered for the whole process, so the first call already needs a
  // current context.
  static const bool supported = [] {
    // epoxy gives the version as major * 10 + minor, so 41 is GL 4.1.
    if (epoxy_gl_version() < 41 && !epoxy_has_gl_extension("GL_ARB_get_program_binary"))
      return false;
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    return formats > 0;
  }();
  return supported;
}

// Renderer and version go into the key of a kept binary, because another driver, or another
// version of it, may not accept the same bytes. A string the context doesn't give counts as empty.
std::string Driver() {
  const auto text = [](GLenum name) {
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return std::string(s ? s : "");
  };
  return text(GL_RENDERER) + "\n" + text(GL_VERSION);
}

// A driver may turn down its own older binaries at any time. It reports this through the link
// status, just as for a normal link, and the caller gets an empty program.
TGLProgram FromBinary(const TProgramBinary& binary) {
  TGLProgram program(glCreateProgram());
  glProgramBinary(program.Name(), binary.Format, binary.Data.data(),
                  static_cast<GLsizei>(binary.Data.size()));
  GLint ok = GL_FALSE;
  glGetProgramiv(program.Name(), GL_LINK_STATUS, &ok);
  return ok ? std::move(program) : TGLProgram();
}

// Gives nothing when the driver has no binary to offer; the program itself stays usable.
std::optional<TProgramBinary> BinaryOf(const TGLProgram& program) {
  GLint length = 0;
  glGetProgramiv(program.Name(), GL_PROGRAM_BINARY_LENGTH, &length);
  if (length <= 0) return std::nullopt;
  TProgramBinary binary;
  binary.Data.resize(static_cast<size_t>(length));
  GLenum format = 0;
  GLsizei written = 0;
  glGetProgramBinary(program.Name(), length, &written, &format, binary.Data.data());
  if (written <= 0) return std::nullopt;
  // The driver may write less than the length it announced, so the buffer is cut to the bytes
  // really written.
  binary.Data.resize(static_cast<size_t>(written));
  binary.Format = format;
  return binary;
}

// The program from the driver's binary of an earlier start when it takes it, otherwise
// compiled and linked, and its binary kept for the next start.
TGLProgram LinkKept(const char* vertex, const char* fragment,
                    const TGLProgramBinaryCache* binaries, std::string& error) {
  // Without binary support the program is linked without the retrievable hint, and the cache is
  // not touched.
  if (!binaries || !BinariesSupported()) return Link(vertex, fragment, false, error);
  const std::string key = TGLProgramBinaryCache::Key(Driver(), vertex, fragment);
  if (const std::optional<TProgramBinary> binary = binaries->Load(key)) {
    if (TGLProgram program = FromBinary(*binary)) return program;
    WarningLog::Warn(binaries->FileOf(key), "program binary refused by the driver; compiled instead");
    // The refused entry goes before the new link, so it isn't tried again at the next start even
    // if that link fails.
    binaries->Forget(key);
  }
  TGLProgram program = Link(vertex, fragment, true, error);
  if (program)
    if (const std::optional<TProgramBinary> binary = BinaryOf(program)) binaries->Store(key, *binary);
  return program;
}

// A driver's log may run over several lines; the warning log takes one per problem.
std::string OneLine(const std::string& text) {
  std::string out;
  // A run of line breaks becomes one separator and leading ones vanish: "a\r\nb" turns into "a;
  // b".
  for (const char c : text) {
    if (c == '\n' || c == '\r') {
      if (!out.empty() && !out.ends_with("; ")) out += "; ";
    } else {
      out += c;
    }
  }
  while (out.ends_with("; ") || out.ends_with(" ")) out.pop_back();
  return out;
}

std::string VariantName(const TSceneVariant& variant) {
  return "scene shader (texture mode " + std::to_string(static_cast<int>(variant.Mode)) + ", " +
         std::to_string(variant.Layers) + " layers" + (variant.Translucent ? ", translucent)" : ")");
}

// Sets the sampler on the program in use, so glUseProgram must have been called for the same
// program. A variant without layers has no uLayer1, its location is -1, and nothing is set.
void BindSampler(GLuint program, const char* name, int unit) {
  const GLint at = glGetUniformLocation(program, name);
  if (at >= 0) glUniform1i(at, unit);
}

}  // namespace

TSceneProgram BuildSceneProgram(const TSceneVariant& variant, std::string& error,
                                const TGLProgramBinaryCache* binaries) {
  TSceneProgram p;
  // The #version line must come first, so the defines are put between it and the shared body. That
  // body begins with a line break, which ends the TRANSLUCENT line. Modulate with one layer,
  // translucent, gives TEXTURE_MODE 1, LAYERS 1 and TRANSLUCENT 1.
  const std::string fragment = "#version 330 core\n#define TEXTURE_MODE " +
                               std::to_string(static_cast<int>(variant.Mode)) +
                               "\n#define LAYERS " + std::to_string(variant.Layers) +
                               "\n#define TRANSLUCENT " + (variant.Translucent ? "1" : "0") +
                               kSceneFragment;
  p.Program = LinkKept(kSceneVertex, fragment.c_str(), binaries, error);
  if (!p.Program) {
    WarningLog::Warn(VariantName(variant), "does not compile: " + OneLine(error));
    return p;
  }
  const GLuint n = p.Program.Name();
  // A uniform that the variant doesn't use may come back as -1, which GL ignores when a value is
  // set.
  p.Mvp = glGetUniformLocation(n, "uMvp");
  p.Model = glGetUniformLocation(n, "uModel");
  p.NormalMatrix = glGetUniformLocation(n, "uNormalMatrix");
  p.TexScale = glGetUniformLocation(n, "uTexScale");
  p.Color = glGetUniformLocation(n, "uColor");
  p.Lit = glGetUniformLocation(n, "uLit");
  p.LightPosition = glGetUniformLocation(n, "uLightPosition");
  p.LightDiffuse = glGetUniformLocation(n, "uLightDiffuse");
  p.LightAmbient = glGetUniformLocation(n, "uLightAmbient");
  // Sampler units are set after either route, as a program loaded from a binary starts with
  // default uniforms too.
  glUseProgram(n);
  BindSampler(n, "uTexture", kUnitTexture);
  BindSampler(n, "uLayer1", kUnitLayer1);
  BindSampler(n, "uLayer2", kUnitLayer2);
  return p;
}

// Modulate with one layer, translucent, has key 1 * 8 + 1 * 2 + 1 = 11. A refused variant is
// stored as well, so later calls return nullptr without building and leave error as it was. Map
// entries don't move, so the returned pointer stays good while the cache grows.
TSceneProgram* TSceneProgramCache::Find(const TSceneVariant& variant, std::string& error) {
  auto it = FPrograms.find(variant.Key());
  if (it == FPrograms.end()) it = FPrograms.emplace(variant.Key(), FBuild(variant, error)).first;
  return it->second.Program ? &it->second : nullptr;
}

TOverlayProgram BuildOverlayProgram(std::string& error, const TGLProgramBinaryCache* binaries) {
  TOverlayProgram p;
  p.Program = LinkKept(kOverlayVertex, kOverlayFragment, binaries, error);
  if (!p.Program) {
    WarningLog::Warn("overlay shader", "does not compile: " + OneLine(error));
    return p;
  }
  const GLuint n = p.Program.Name();
  // The vertex shader divides by uViewSize, which starts at zero, so it has to be set before the
  // first draw.
  p.ViewSize = glGetUniformLocation(n, "uViewSize");
  glUseProgram(n);
  BindSampler(n, "uTexture", kUnitTexture);
  return p;
}
