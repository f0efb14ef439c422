technique Default
{
    pass P0
    {
        VertexShader = 2d-vertexcolor.vs ;
        PixelShader = 2d-vertexcolor.fs ;
        EnableCulling = FALSE ;
        EnableDepthTest = FALSE ;
        EnableDepthMask = FALSE ;
        EnableBlending = TRUE ;
        BlendEquation = FUNC_ADD ;
        BlendFuncSrc = SRC_ALPHA ;
        BlendFuncDst = ONE_MINUS_SRC_ALPHA ;
    }
}
