#version 120
// Flat-coloured 2D lines and triangles: positions arrive already in
// normalised coordinates, colours as normalised bytes.
attribute vec3 DT_POSITION;
attribute vec4 DT_DIFFUSE;
uniform mat4 PROJTM;
varying vec4 colour;

void main()
{
    colour = DT_DIFFUSE;
    gl_Position = PROJTM * vec4(DT_POSITION, 1.0);
}
