#version 120
// The vertex colour, its alpha scaled by the opacity for the SRC_ALPHA,
// ONE_MINUS_SRC_ALPHA blend of the translucent effect.
uniform float ALPHA_FACTOR;
varying vec4 colour;

void main()
{
    gl_FragColor = vec4(colour.rgb, colour.a * ALPHA_FACTOR);
}
