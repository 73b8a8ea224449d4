// The exhibits in the gallery of the map "proving": each kind of stage and of deformation.

textures/show_add
{
    surfaceparm nolightmap
    {
        map textures/advert.tga
    }
    {
        map textures/ring.tga
        blendFunc add
    }
}

textures/show_filter
{
    surfaceparm nolightmap
    {
        map textures/advert.tga
    }
    {
        map textures/grid.tga
        blendFunc filter
    }
}

textures/show_blend
{
    surfaceparm nolightmap
    {
        map textures/advert.tga
    }
    {
        map textures/cloud.tga
        blendFunc blend
    }
}

textures/show_factors
{
    surfaceparm nolightmap
    {
        map textures/advert.tga
    }
    {
        map textures/sandstone.tga
        blendFunc GL_DST_COLOR GL_SRC_COLOR
        detail
    }
}

textures/show_alpha_test
{
    surfaceparm nolightmap
    {
        map textures/advert.tga
    }
    {
        map textures/grate.tga
        alphaFunc GT0
    }
    {
        map textures/cloud.tga
        alphaFunc LT128
        blendFunc blend
    }
}

textures/show_frames
{
    surfaceparm nolightmap
    {
        animMap 2 textures/door_red.tga textures/door.tga textures/door_blue.tga
    }
}

textures/show_color_wave
{
    surfaceparm nolightmap
    {
        map textures/advert.tga
        rgbGen wave sin 0.6 0.4 0 0.5
    }
    {
        map textures/ring.tga
        blendFunc add
        rgbGen wave square 0.5 0.5 0 1
    }
}

textures/show_color_const
{
    surfaceparm nolightmap
    {
        map $whiteimage
        rgbGen const ( 0.9 0.4 0.1 )
    }
}

textures/show_color_vertex
{
    surfaceparm nolightmap
    {
        map textures/advert.tga
        rgbGen exactVertex
    }
    {
        map textures/ring.tga
        blendFunc add
        rgbGen oneMinusVertex
    }
}

textures/show_alpha_wave
{
    surfaceparm nolightmap
    {
        map textures/advert.tga
    }
    {
        map textures/lava.tga
        blendFunc blend
        alphaGen wave triangle 0.5 0.5 0 0.25
    }
}

textures/show_specular
{
    surfaceparm nolightmap
    {
        map textures/advert.tga
    }
    {
        map $whiteimage
        blendFunc GL_SRC_ALPHA GL_ONE
        alphaGen lightingSpecular
    }
}

textures/show_environment
{
    surfaceparm nolightmap
    {
        map textures/swirl.tga
        tcGen environment
    }
}

textures/show_projected
{
    surfaceparm nolightmap
    {
        map textures/advert.tga
        tcGen vector ( 0.01 0 0 ) ( 0 0 -0.02 )
    }
}

textures/show_scroll
{
    surfaceparm nolightmap
    {
        map textures/advert.tga
        tcMod scale 2 2
        tcMod scroll 0.25 0
    }
}

textures/show_rotate
{
    surfaceparm nolightmap
    {
        clampMap textures/pad.tga
        tcMod rotate 45
    }
}

textures/show_stretch
{
    surfaceparm nolightmap
    {
        map textures/advert.tga
        tcMod stretch sin 1 0.3 0 0.5
    }
}

textures/show_turbulence
{
    surfaceparm nolightmap
    {
        map textures/advert.tga
        tcMod turb 0 0.1 0 0.5
    }
}

textures/show_transform
{
    surfaceparm nolightmap
    {
        map textures/advert.tga
        tcMod transform 1 0.3 0.3 1 0 0
    }
}

textures/show_wave
{
    surfaceparm nolightmap
    surfaceparm trans
    surfaceparm nonsolid
    cull none
    tessSize 16
    deformVertexes wave 100 sin 0 6 0 0.5
    {
        map textures/advert.tga
    }
}

textures/show_normal
{
    surfaceparm nolightmap
    surfaceparm trans
    surfaceparm nonsolid
    cull none
    tessSize 16
    deformVertexes normal 0.4 1
    {
        map textures/swirl.tga
        tcGen environment
    }
}

textures/show_bulge
{
    surfaceparm nolightmap
    surfaceparm trans
    surfaceparm nonsolid
    cull none
    tessSize 16
    deformVertexes bulge 6 6 2
    {
        map textures/advert.tga
    }
}

textures/show_move
{
    surfaceparm nolightmap
    surfaceparm trans
    surfaceparm nonsolid
    cull none
    deformVertexes move 0 0 12 sin 0 1 0 0.5
    {
        map textures/advert.tga
    }
}

textures/show_sprite
{
    surfaceparm nolightmap
    surfaceparm trans
    surfaceparm nonsolid
    cull none
    deformVertexes autosprite
    {
        map textures/ring.tga
        blendFunc add
    }
}

textures/show_beam
{
    surfaceparm nolightmap
    surfaceparm trans
    surfaceparm nonsolid
    cull none
    deformVertexes autosprite2
    {
        map textures/glow_teal.tga
        blendFunc add
    }
}

textures/show_text
{
    surfaceparm nolightmap
    surfaceparm trans
    surfaceparm nonsolid
    deformVertexes text0
    {
        map textures/advert.tga
    }
}

textures/show_shadow
{
    surfaceparm nolightmap
    surfaceparm trans
    surfaceparm nonsolid
    polygonOffset
    deformVertexes projectionShadow
    {
        map $whiteimage
        blendFunc GL_ZERO GL_ONE_MINUS_SRC_ALPHA
        alphaGen const 0.5
    }
}

textures/show_decal
{
    surfaceparm nolightmap
    surfaceparm trans
    surfaceparm nonsolid
    polygonOffset
    sort decal
    {
        map textures/ring.tga
        blendFunc add
    }
}
