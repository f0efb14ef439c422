technique Default
{
    pass P0
    {
        VertexShader = 2d-vertexcolor.vs ;
        PixelShader = 2d-vertexcolor.fs ;
        EnableCulling = FALSE ;
        EnableDepthTest = FALSE ;
        EnableDepthMask = FALSE ;
        EnableBlending = FALSE ;
    }
}
