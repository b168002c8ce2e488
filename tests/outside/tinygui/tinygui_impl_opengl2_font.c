/* tinygui's font texture: no OpenGL header at all, only prototypes of its
 * own for the few GL functions it calls, marked dllimport as opengl32.dll's
 * import library would have them. */
#define TINYGUI_GL_IMPORT __declspec(dllimport)

/* Same type as GL's GLenum, so that the calls pass their arguments as opengl32.dll expects. */
typedef unsigned int TinyGuiGLenum;

/* With no GL header to check against, names, parameter types and __stdcall must match the DLL's
   functions by hand. */
TINYGUI_GL_IMPORT void __stdcall glGenTextures(int n, unsigned int* textures);
TINYGUI_GL_IMPORT void __stdcall glDeleteTextures(int n, const unsigned int* textures);
TINYGUI_GL_IMPORT void __stdcall glBindTexture(TinyGuiGLenum target, unsigned int texture);
TINYGUI_GL_IMPORT void __stdcall glTexParameteri(TinyGuiGLenum target, TinyGuiGLenum name, int value);
TINYGUI_GL_IMPORT void __stdcall glPixelStorei(TinyGuiGLenum name, int value);
TINYGUI_GL_IMPORT void __stdcall glTexImage2D(TinyGuiGLenum target, int level, int internalFormat, int width,
                                              int height, int border, TinyGuiGLenum format, TinyGuiGLenum type,
                                              const void* pixels);

/* GL's own constants, spelled out because no header supplies them. */
enum {
    kTexture2D = 0x0DE1, kMinFilter = 0x2801, kMagFilter = 0x2800, kNearest = 0x2600, kUnpackAlignment = 0x0CF5,
    kRgba = 0x1908, kUnsignedByte = 0x1401
};

/* tinygui_impl_opengl2.c declares these two again for itself; a changed signature must be changed
   in both places, as a C linker does not compare them. */
unsigned int TinyGui_ImplOpenGL2_CreateFontTexture(const unsigned char* alpha, int width, int height);
void TinyGui_ImplOpenGL2_DestroyFontTexture(unsigned int texture);

unsigned int TinyGui_ImplOpenGL2_CreateFontTexture(const unsigned char* alpha, int width, int height)
{
    /* White texels with the font's alpha: the vertex colour tints them. */
    static unsigned char rgba[64 * 8 * 4];
    unsigned int texture = 0;
    int i;
    /* The buffer holds 64 x 8 texels of 4 bytes, 2048 in all, which the core's font fills exactly.
       A larger one is refused before any GL call. */
    if (width * height * 4 > (int)sizeof rgba)
        return 0;
    for (i = 0; i < width * height; ++i) {
        rgba[4 * i] = rgba[4 * i + 1] = rgba[4 * i + 2] = 255;
        rgba[4 * i + 3] = alpha[i];
    }
    glGenTextures(1, &texture);
    if (texture == 0)
        return 0;
    glBindTexture(kTexture2D, texture);
    /* Only level 0 is uploaded, and GL's default minifying filter needs mipmaps, so the texture
       would be incomplete without this. Nearest also keeps neighbouring texels from blending into
       a glyph's edges. */
    glTexParameteri(kTexture2D, kMinFilter, kNearest);
    glTexParameteri(kTexture2D, kMagFilter, kNearest);
    glPixelStorei(kUnpackAlignment, 1);
    glTexImage2D(kTexture2D, 0, kRgba, width, height, 0, kRgba, kUnsignedByte, rgba);
    glBindTexture(kTexture2D, 0);
    return texture;
}

void TinyGui_ImplOpenGL2_DestroyFontTexture(unsigned int texture)
{
    glDeleteTextures(1, &texture);
}
