#version 120
// Textured 2D quads: positions arrive already in normalised coordinates.
attribute vec3 DT_POSITION;
attribute vec2 DT_TEX0;
uniform mat4 PROJTM;
varying vec2 texCoord;

void main()
{
    texCoord = DT_TEX0;
    gl_Position = PROJTM * vec4(DT_POSITION, 1.0);
}
