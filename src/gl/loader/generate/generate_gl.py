#!/usr/bin/env python3
# Writes the loader's files made from the Khronos XML registry (Debian's
# khronos-api: gl.xml, wgl.xml), which are checked in and never edited, into
# src/gl/loader/gl/generated (included as gl/generated/...):
#   - opengl32_entries.inc: one line per entry point of opengl32.dll that a
#     program calls by its own name, every command of OpenGL 1.0 and 1.1 and
#     the wgl functions of WGL 1.0, as
#     WALKDEMO_OPENGL32_ENTRY(result, name, (parameters), (arguments)); the
#     record glEntryPoints, its loader and the functions are all expanded
#     from it (gl/entry_points.h, src/gl/loader/entry_points.cpp);
#   - opengl32_imports.inc: the same entry points once more as
#     WALKDEMO_OPENGL32_IMPORT(name, bytes), bytes being what its arguments
#     take on the x86 stack (its stdcall name is name@bytes there), for
#     src/gl/loader/import_pointers.cpp, which defines the import-table
#     pointer of each (__imp_glEnable, __imp__glEnable@4 on x86) so that code
#     declaring them dllimport links to the loader's functions;
#   - gl_commands.inc: every command of OpenGL 1.2 to 4.6 and of the ARB, EXT
#     and KHR extensions, once each, as
#     WALKDEMO_GL_COMMAND(result, name, (parameters), (arguments)); each is
#     defined as a function of its own name
#     (src/gl/loader/gl_command_functions.cpp) that fetches the driver's
#     entry point on its first call;
#   - gl_registry.h: every constant, type and entry-point type (PFN...PROC)
#     beyond OpenGL 1.1 and WGL 1.0, every later version and every extension
#     the registry gives for desktop OpenGL and for WGL, each in a block
#     guarded by its own name as GL/glext.h and GL/wglext.h guard theirs, so
#     that either may be included beside it; in the blocks of the versions and
#     of the ARB, EXT and KHR extensions also the prototypes of the commands
#     of gl_commands.inc.
# Commands of other extensions (NV, AMD, ...) and WGL's are reached through
# GetGlProc (gl/wgl_proc.h) once a context is current.
#
#   generate_gl.py [--registry DIR] [--output DIR]   write the files
#   generate_gl.py --check                           compare, byte for byte
import argparse
import os
import sys
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUTPUT = os.path.normpath(os.path.join(HERE, "..", "gl", "generated"))
DEFAULT_REGISTRY = "/usr/share/khronos-api"

# GL/gl.h of every Windows compiler gives OpenGL 1.1 itself: its types and
# functions are the platform header's, not ours.
BASE_FEATURES = ("GL_VERSION_1_0", "GL_VERSION_1_1")
WGL_BASE_FEATURE = "WGL_VERSION_1_0"
# wingdi.h makes these two macros naming the A or W function; opengl32.dll
# exports only those.
WGL_MACROS = ("wglUseFontBitmaps", "wglUseFontOutlines")
# Two wgl functions write through these, and wingdi.h, whose declarations
# the functions must match, has them without the registry's const.
WGL_OUTPUT_PARAMETERS = {("wglDescribeLayerPlane", "plpd"), ("wglGetLayerPaletteEntries", "pcr")}
# khronos_*_t as KHR/khrplatform.h defines them for Windows, so that a
# typedef here names the same type as one of GL/glext.h and the Windows SDK,
# which has no KHR/khrplatform.h, needs none.
KHRONOS_TYPES = {
    "khronos_int8_t": "signed char",
    "khronos_uint8_t": "unsigned char",
    "khronos_int16_t": "signed short int",
    "khronos_uint16_t": "unsigned short int",
    "khronos_int32_t": "int",
    "khronos_int64_t": "long long",
    "khronos_uint64_t": "unsigned long long",
    "khronos_float_t": "float",
    "khronos_intptr_t": "WALKDEMO_KHRONOS_INTPTR",
    "khronos_ssize_t": "WALKDEMO_KHRONOS_INTPTR",
}
# The platform's own declarations of these: windows.h and GL/gl.h.
PLATFORM_TYPES = {
    "GLenum", "GLboolean", "GLbitfield", "GLvoid", "GLbyte", "GLubyte", "GLshort", "GLushort", "GLint",
    "GLuint", "GLsizei", "GLfloat", "GLclampf", "GLdouble", "GLclampd", "khrplatform",
}


def text_of(element, skip_name=False):
    """The C text of a proto, param or type element, tags dropped."""
    parts = [element.text or ""]
    for child in element:
        if child.tag == "apientry":
            parts.append("APIENTRY")
        elif child.tag == "name" and skip_name:
            pass
        else:
            parts.append(text_of(child))
        parts.append(child.tail or "")
    return "".join(parts)


def tidy(text):
    """One space between words, the star on the type: 'const GLubyte* name'."""
    text = " ".join(text.split())
    return text.replace(" *", "*").replace("*", "* ").replace("*  ", "* ").replace("* )", "*)").strip()


class Registry:
    def __init__(self, path, api):
        self.root = ET.parse(path).getroot()
        self.api = api
        self.commands = {}
        for command in self.root.find("commands"):
            self.commands[command.find("proto/name").text] = command
        self.enums = {}
        for group in self.root.findall("enums"):
            for enum in group.findall("enum"):
                name = enum.get("name")
                wanted = enum.get("api") in (None, api)
                if wanted and (name not in self.enums or enum.get("api") == api):
                    self.enums[name] = enum
        self.types = {}
        for kind in self.root.find("types"):
            if kind.tag != "type" or kind.get("api") not in (None, api):
                continue
            name = kind.get("name") or kind.find("name").text
            self.types[name] = kind

    def blocks(self):
        """(name, (enums, types, commands)) of every version and extension of the api, in registry order."""
        for feature in self.root.findall("feature"):
            if feature.get("api") == self.api:
                yield feature.get("name"), self.required(feature)
        for extension in self.root.find("extensions"):
            if self.api in (extension.get("supported") or "").split("|"):
                yield extension.get("name"), self.required(extension)

    def required(self, element):
        enums, commands, types = [], [], []
        for require in element.findall("require"):
            if require.get("api") not in (None, self.api):
                continue
            for item in require:
                target = {"enum": enums, "command": commands, "type": types}.get(item.tag)
                if target is not None and item.get("name") not in target:
                    target.append(item.get("name"))
        return enums, types, commands

    def command_types(self, name):
        command = self.commands[name]
        found = []
        for element in [command.find("proto")] + command.findall("param"):
            for ptype in element.findall("ptype"):
                found.append(ptype.text)
        return found

    def signature(self, name):
        command = self.commands[name]
        result = tidy(text_of(command.find("proto"), skip_name=True))
        params, args = [], []
        for param in command.findall("param"):
            declaration = tidy(text_of(param))
            argument = param.find("name").text
            if (name, argument) in WGL_OUTPUT_PARAMETERS and declaration.startswith("const "):
                declaration = declaration[len("const "):]
            params.append(declaration)
            args.append(argument)
        return result, params, args


def entry_names_gl(gl):
    """The commands of OpenGL 1.0 and 1.1, sorted."""
    names = []
    for feature in gl.root.findall("feature"):
        if feature.get("name") in BASE_FEATURES:
            names += gl.required(feature)[2]
    return sorted(names)


def entry_names_wgl(wgl):
    """The wgl functions of WGL 1.0 that opengl32.dll exports, sorted."""
    wgl_names = []
    for feature in wgl.root.findall("feature"):
        if feature.get("name") == WGL_BASE_FEATURE:
            wgl_names = [n for n in wgl.required(feature)[2] if n.startswith("wgl") and n not in WGL_MACROS]
    return sorted(wgl_names)


def entry_list(gl, wgl):
    lines = []
    names = entry_names_gl(gl)
    wgl_names = entry_names_wgl(wgl)
    for registry, group in ((gl, names), (wgl, wgl_names)):
        for name in group:
            result, params, args = registry.signature(name)
            parameters = ", ".join(params) if params else "void"
            macro = "WALKDEMO_OPENGL32_OWN_ENTRY" if name in OWN_DEFINITIONS else "WALKDEMO_OPENGL32_ENTRY"
            lines.append("%s(%s, %s, (%s), (%s))" % (macro, result, name, parameters, ", ".join(args)))
    head = [
        "// Generated by src/gl/loader/generate/generate_gl.py from the Khronos",
        "// registry (gl.xml, wgl.xml); do not edit. Every entry point of opengl32.dll",
        "// that a program calls by its own name: the %d commands of OpenGL 1.0 and" % len(names),
        "// 1.1, then the %d wgl functions of WGL 1.0, one per line as" % len(wgl_names),
        "// WALKDEMO_OPENGL32_ENTRY(result, name, (parameters), (arguments)).",
        "// Expanded by gl/entry_points.h and src/gl/loader/entry_points.cpp. The",
        "// functions whose definition the loader writes itself (%s) stand as" % ", ".join(OWN_DEFINITIONS),
        "// WALKDEMO_OPENGL32_OWN_ENTRY lines, which are plain entries unless the",
        "// includer defines that macro too.",
        "#ifndef WALKDEMO_OPENGL32_OWN_ENTRY",
        "#define WALKDEMO_OPENGL32_OWN_ENTRY(result, name, parameters, arguments) \\",
        "    WALKDEMO_OPENGL32_ENTRY(result, name, parameters, arguments)",
        "#endif",
    ]
    return "\n".join(head + lines + ["#undef WALKDEMO_OPENGL32_OWN_ENTRY"]) + "\n"


# The blocks whose commands the toolkit defines by name: every version after
# 1.1 and the extensions of these prefixes.
NAMED_EXTENSION_PREFIXES = ("GL_ARB_", "GL_EXT_", "GL_KHR_")
# Of the 1.1 functions, those whose definition the toolkit writes itself
# instead of a plain call through the record: glGetError also answers for
# the commands a driver lacks (gl/gl_commands.h).
OWN_DEFINITIONS = ("glGetError",)


def named_blocks(gl):
    """(block name, commands) of the blocks whose commands are defined by name."""
    for name, (_, _, commands) in gl.blocks():
        if name in BASE_FEATURES:
            continue
        if name.startswith("GL_VERSION_") or name.startswith(NAMED_EXTENSION_PREFIXES):
            yield name, commands


def named_commands(gl):
    """Every command defined by name beyond 1.1, once, in registry order."""
    seen = set(entry_names_gl(gl))
    names = []
    for _, commands in named_blocks(gl):
        for command in commands:
            if command not in seen:
                seen.add(command)
                names.append(command)
    return names


def command_list(gl):
    names = named_commands(gl)
    lines = []
    for name in names:
        result, params, args = gl.signature(name)
        lines.append("WALKDEMO_GL_COMMAND(%s, %s, (%s), (%s))" % (
            result, name, ", ".join(params) if params else "void", ", ".join(args)))
    head = [
        "// Generated by src/gl/loader/generate/generate_gl.py from the Khronos",
        "// registry (gl.xml); do not edit. The %d commands of OpenGL 1.2 to 4.6 and" % len(names),
        "// of the ARB, EXT and KHR extensions, once each in registry order, one per",
        "// line as WALKDEMO_GL_COMMAND(result, name, (parameters), (arguments)).",
        "// Expanded by src/gl/loader/gl_command_functions.cpp.",
    ]
    return "\n".join(head + lines) + "\n"


# What one argument of these types takes on the x86 stack; every other
# argument of OpenGL 1.1 and WGL 1.0 (integers, floats, handles, pointers)
# takes 4 bytes.
EIGHT_BYTE_TYPES = ("GLdouble", "GLclampd")


def stack_bytes(params):
    total = 0
    for declaration in params:
        by_value = "*" not in declaration and "[" not in declaration
        total += 8 if by_value and declaration.split()[0] in EIGHT_BYTE_TYPES else 4
    return total


def import_list(gl, wgl):
    lines = []
    for registry, names in ((gl, entry_names_gl(gl)), (wgl, entry_names_wgl(wgl))):
        for name in names:
            _, params, _ = registry.signature(name)
            lines.append("WALKDEMO_OPENGL32_IMPORT(%s, %d)" % (name, stack_bytes(params)))
    head = [
        "// Generated by src/gl/loader/generate/generate_gl.py from the Khronos",
        "// registry (gl.xml, wgl.xml); do not edit. The entry points of",
        "// opengl32_entries.inc in its order, one per line as",
        "// WALKDEMO_OPENGL32_IMPORT(name, bytes): bytes is what the function's",
        "// arguments take on the x86 stack, the number in its stdcall name there",
        "// (glEnable@4, glClearDepth@8). Expanded by",
        "// src/gl/loader/import_pointers.cpp.",
    ]
    return "\n".join(head + lines) + "\n"


def enum_value(enum):
    value = enum.get("value")
    suffix = {"u": "u", "ull": "ull"}.get(enum.get("type"), "")
    return value + suffix


def type_text(kind):
    text = text_of(kind).strip()
    for khronos, platform in KHRONOS_TYPES.items():
        text = text.replace(khronos, platform)
    return text


def registry_header(gl, wgl):
    out = []
    out += [
        "/// @file",
        "/// Generated by src/gl/loader/generate/generate_gl.py from the Khronos",
        "/// registry (gl.xml, wgl.xml); do not edit. Every constant, type and",
        "/// entry-point type (PFN...PROC) of OpenGL beyond 1.1 and of WGL beyond",
        "/// 1.0: each later version and each extension of desktop OpenGL and of WGL",
        "/// in a block guarded by its own name, as GL/glext.h and GL/wglext.h guard",
        "/// theirs, so that either may be included before or after this one. The",
        "/// commands of the versions and of the ARB, EXT and KHR extensions are",
        "/// declared as functions too, defined by the loader (gl/gl_commands.h);",
        "/// those of the other extensions and WGL's are fetched with GetGlProc",
        "/// (gl/wgl_proc.h) once a context is current. Included by gl/gl_headers.h.",
        "#pragma once",
        "",
        "#include <windows.h>",
        "#include <GL/gl.h>",
        "",
        "/// @cond WALKDEMO_REGISTRY",
        "#include <stddef.h>",
        "#ifdef _WIN64",
        "#define WALKDEMO_KHRONOS_INTPTR signed long long int",
        "#else",
        "#define WALKDEMO_KHRONOS_INTPTR signed long int",
        "#endif",
        "",
        "#ifdef __cplusplus",
        "extern \"C\" {",
        "#endif",
        "",
    ]
    prototyped = set(named_commands(gl))
    for registry, skip in ((gl, BASE_FEATURES), (wgl, (WGL_BASE_FEATURE,))):
        emitted_types = set(PLATFORM_TYPES)

        # A type goes into the first block that needs it, after the types
        # it rests on; the platform's own (windows.h names in wgl.xml) have
        # no definition in the registry.
        def emit_type(name, into):
            if name in emitted_types or name not in registry.types:
                return
            emitted_types.add(name)
            kind = registry.types[name]
            if kind.get("requires"):
                emit_type(kind.get("requires"), into)
            definition = type_text(kind)
            if definition:
                into.append(definition)

        for name, (enums, types, commands) in registry.blocks():
            if name in skip:
                for command in commands:
                    for used in registry.command_types(command):
                        emitted_types.add(used)
                continue
            block = ["#ifndef %s" % name, "#define %s 1" % name]
            kinds = []
            for kind in types:
                emit_type(kind, kinds)
            for command in commands:
                for used in registry.command_types(command):
                    emit_type(used, kinds)
            block += kinds
            for enum in enums:
                if enum in registry.enums:
                    block.append("#define %s %s" % (enum, enum_value(registry.enums[enum])))
            for command in commands:
                result, params, _ = registry.signature(command)
                calling = "APIENTRY" if registry is gl else "WINAPI"
                block.append("typedef %s(%s* PFN%sPROC)(%s);" % (
                    result if result.endswith("*") else result + " ", calling, command.upper(),
                    ", ".join(params) if params else "void"))
            if registry is gl and (name.startswith("GL_VERSION_") or name.startswith(NAMED_EXTENSION_PREFIXES)):
                for command in commands:
                    if command in prototyped:
                        result, params, _ = registry.signature(command)
                        block.append("extern %sAPIENTRY %s(%s);" % (
                            result if result.endswith("*") else result + " ", command,
                            ", ".join(params) if params else "void"))
            block.append("#endif")
            out += block
    out += ["", "#ifdef __cplusplus", "}", "#endif", "", "#undef WALKDEMO_KHRONOS_INTPTR", "/// @endcond"]
    return "\n".join(out) + "\n"


def main():
    parser = argparse.ArgumentParser(description="Writes, or with --check compares, the files made from the Khronos registry.")
    parser.add_argument("--registry", default=DEFAULT_REGISTRY)
    parser.add_argument("--output", default=DEFAULT_OUTPUT)
    parser.add_argument("--check", action="store_true", help="compare with the files in --output, write nothing")
    options = parser.parse_args()
    gl = Registry(os.path.join(options.registry, "gl.xml"), "gl")
    wgl = Registry(os.path.join(options.registry, "wgl.xml"), "wgl")
    files = {
        "opengl32_entries.inc": entry_list(gl, wgl),
        "opengl32_imports.inc": import_list(gl, wgl),
        "gl_commands.inc": command_list(gl),
        "gl_registry.h": registry_header(gl, wgl),
    }
    stale = []
    for name, text in files.items():
        path = os.path.join(options.output, name)
        data = text.encode("utf-8")
        if options.check:
            try:
                with open(path, "rb") as existing:
                    if existing.read() != data:
                        stale.append(path)
            except FileNotFoundError:
                stale.append(path)
        else:
            with open(path, "wb") as written:
                written.write(data)
    for path in stale:
        print("%s differs from what src/gl/loader/generate/generate_gl.py makes of the registry;"
              " run it and commit the result" % path, file=sys.stderr)
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
