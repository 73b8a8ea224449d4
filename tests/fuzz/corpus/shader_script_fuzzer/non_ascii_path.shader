textures/a
{
{ map textures/oi/m_ä.tga }
}
